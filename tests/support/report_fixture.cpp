/*
 * Fills a test database with the rows the report tests expect and connects a session module to it.
 * The rows form a chain: a registration names a lot and a weighing, the lot names a purchase
 * order, and the order names a line and a company. The bulk helper hangs its rows on a lot of the
 * basic fixture. Both fillers go through the database's builder and so belong before commit(),
 * while the connection comes after it.
 */
#include "support/report_fixture.h"

namespace r214::testing {

void addReportFixture(TestDatabase& database) {
    database.exec(QStringLiteral(R"(
-- Companies 1 and 2 are permitted to TESTER, 3 is not. PARAMETROS: 1 prints the emission date,
-- 2 does not, 3 has a null, 4 has no row at all.
INSERT INTO VELDA_FIS.EMPRESA (CODIGO_EMPRESA, SIF, CIDADE, UF) VALUES
  (1, '100', 'Barretos', 'SP'), (2, '200', 'Araguaína', 'TO'), (3, '300', 'Campo Grande', 'MS'),
  (4, '400', 'Cuiabá', 'MT');
INSERT INTO VELDA_PEC.PARAMETROS VALUES (1, 1), (2, 0), (3, NULL);

-- Lines: 10 has SIF and place; 11 only a place (company SIF); 12 only a SIF (company SIF, city-UF);
-- 13 inactive, 14 not a slaughter line, 15 of a company TESTER may not work with.
INSERT INTO VELDA_PCP.LINHA_PRODUCAO VALUES
  (10, 1, 'Linha B', '101', 'Barretos - SP', 1, 'M'),
  (11, 1, 'Linha A', NULL, 'Setor 2', 1, 'M'),
  (12, 2, 'Linha C', '201', NULL, 1, 'M'),
  (13, 1, 'Linha Inativa', '101', 'Barretos - SP', 0, 'M'),
  (14, 1, 'Desossa', '101', 'Barretos - SP', 1, 'D'),
  (15, 3, 'Linha Proibida', '301', 'Campo Grande', 1, 'M');

-- Destinations: a null priority counts as 999; DEV is not of type P.
INSERT INTO VELDA_PEC.DESTINO_ABATE VALUES
  (1, 'UE', 'União Europeia', 1, 'P', 1), (2, 'CHN', 'China', 1, 'P', NULL),
  (3, 'EUA', 'Estados Unidos', 0, 'P', 5), (4, 'DEV', 'Devolução', 1, 'D', 0);

INSERT INTO VELDA_PEC.PECUARISTA VALUES (1, 'JOÃO'), (2, 'ANA');
INSERT INTO VELDA_PEC.PROPRIEDADE_RURAL VALUES (1, 1, 'FAZENDA X'), (2, 2, 'FAZENDA Y');
INSERT INTO VELDA_PEC.ORDEM_COMPRA_GADO VALUES
  (100, 10, 1, 1, 1), (101, 10, 1, 2, 2), (102, 12, 2, 1, 1), (103, 11, 1, 2, 2);
-- Lots of 2026-12-15: 7 and 12 on line 10, 8 on line 11 (same company), 1 of company 2;
-- lot 3 of line 10 is of the day before.
INSERT INTO VELDA_PEC.LOTE_ABATE VALUES
  (1000, 7, '2026-12-15 00:00:00', 100, 1), (1001, 12, '2026-12-15 00:00:00', 101, 2),
  (1002, 1, '2026-12-15 00:00:00', 102, 1), (1003, 3, '2026-12-14 00:00:00', 100, 1),
  (1004, 8, '2026-12-15 00:00:00', 103, 1);

INSERT INTO VELDA_PEC.ESPECIE_GADO VALUES (1, 'Bovino'), (2, 'Bubalino');
INSERT INTO VELDA_PEC.RACA VALUES (1, 'Nelore'), (2, 'Angus'), (3, 'Senepol');
INSERT INTO VELDA_PEC.QUALIDADE_CARCACA VALUES (1, 'Padrão');
INSERT INTO VELDA_PEC.TIPIFICACAO_CARCACA VALUES (1, 'Boi');
INSERT INTO VELDA_PEC.IDADE VALUES (1, '2 Dentes'), (2, '4 Dentes');
INSERT INTO VELDA_MAT.CAMARA VALUES (1, 'Câmara 1');
INSERT INTO VELDA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, ID_CAMARA) VALUES (11, 1), (12, NULL);

-- Weighings: 1 complete; 2 without second weighing and without address; 3 without any weighing,
-- at an address without chamber; 4 at the last second of the day; 5, 6 and 8 elsewhere.
INSERT INTO VELDA_PEC.CARCACA_PESAGEM VALUES
  (1, '2026-12-15 06:05:09', 2.5, 100, 110, 1, 1, 1, 11),
  (2, '2026-12-15 06:06:00', 2.5, 120, NULL, 2, 1, 1, NULL),
  (3, '2026-12-15 07:00:00', 2.5, NULL, NULL, 1, 1, 1, 12),
  (4, '2026-12-15 23:59:59', 2.5, 130, 140, 1, 1, 1, 11),
  (5, '2026-12-15 08:00:00', 2.5, 50, 50, 1, 1, 1, 11),
  (6, '2026-12-14 08:00:00', 2.5, 60, 60, 1, 1, 1, 11),
  (8, '2026-12-15 09:00:00', 2.5, 70, 70, 1, 1, 1, 11);

-- Registrations: 2 has no breed and a final classification to CHN over its lot's UE; 4 a final
-- classification to EUA; 7 points at no weighing and is never listed.
INSERT INTO VELDA_PEC.REGISTRO_ABATE VALUES
  (1, '2026-12-15 00:00:00', 1000, 1, 1, 1, NULL),
  (2, '2026-12-15 00:00:00', 1000, 2, 2, NULL, 2),
  (3, '2026-12-15 00:00:00', 1001, 3, 1, 3, NULL),
  (4, '2026-12-15 00:00:00', 1001, 4, 2, 2, 3),
  (5, '2026-12-15 00:00:00', 1002, 5, 1, 1, NULL),
  (6, '2026-12-14 00:00:00', 1003, 6, 1, 1, NULL),
  (7, '2026-12-15 00:00:00', 1000, 7, 1, 1, NULL),
  (8, '2026-12-15 00:00:00', 1004, 8, 1, 1, NULL);
)"));
}

void addCarcasses(TestDatabase& database, int count) {
    database.exec(QStringLiteral(R"(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO VELDA_PEC.CARCACA_PESAGEM SELECT 1000 + I, '2026-12-15 10:00:00', 2.5, 100 + I % 97 * 0.25, 100, 1, 1, 1, 11 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO VELDA_PEC.REGISTRO_ABATE SELECT 100 + I, '2026-12-15 00:00:00', 1000, 1000 + I, 1, 1, NULL FROM N;
)")
                      .arg(count));
}

// The database must be committed first and must outlive the returned module, because its folder is
// temporary and goes away with it.
std::unique_ptr<session::TGlobal_Library> connectSession(const TestDatabase& database, const QString& defaultCompany) {
    auto module = std::make_unique<session::TGlobal_Library>();
    module->openSession(database.folder(), QLatin1String(TestDatabase::user), QLatin1String(TestDatabase::password),
                        defaultCompany);
    return module;
}

}  // namespace r214::testing
