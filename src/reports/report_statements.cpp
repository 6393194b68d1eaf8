/*
 * Builds the text of the SQL statements behind the window's lists, the carcass listing, its
 * summaries, the page header and a few small lookups; nothing is run here and no state is kept.
 * The listing and the summaries are put together from the same column and source fragments, so a
 * change to a join or restriction reaches them all and their totals stay comparable. Callers bind
 * the named parameters, and the report's pipelines find columns by the aliases given here, so
 * renaming either means changing both sides. Destination codes are not parameters: they must
 * already stand in CLAUSULA_IN under key 3 on the connection that runs the statement.
 */
#include "reports/report_statements.h"

namespace r214::reports {

namespace {

// The carcass row set that the listing and every summary share: sources, joins and the eight
// restrictions. The chamber summary alone adds the storage joins.
QStringList carcassSources(bool withChamber) {
    // The inner joins drop a carcass that lacks, say, an age or a weighing, while the left join
    // keeps one without a breed. The destination on the registration wins; the lot's own is used
    // only where that is null.
    QStringList lines{
        QStringLiteral("  FROM VELDA_PEC.REGISTRO_ABATE R"),
        QStringLiteral("  JOIN VELDA_PEC.IDADE I ON I.ID_IDADE = R.ID_IDADE"),
        QStringLiteral("  JOIN VELDA_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM"),
        QStringLiteral("  JOIN VELDA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = CP.ID_QUALIDADE_CARCACA"),
        QStringLiteral("  JOIN VELDA_PEC.TIPIFICACAO_CARCACA TC ON TC.ID_TIPIFICACAO_CARCACA = CP.ID_TIPIFICACAO_CARCACA"),
        QStringLiteral("  JOIN VELDA_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = CP.ID_ESPECIE_GADO"),
        QStringLiteral("  LEFT JOIN VELDA_PEC.RACA RC ON RC.ID_RACA = R.ID_RACA"),
        QStringLiteral("  JOIN VELDA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"),
        QStringLiteral("  JOIN VELDA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral("  JOIN VELDA_PCP.LINHA_PRODUCAO LI ON LI.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO"),
        QStringLiteral("  JOIN VELDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA"),
        QStringLiteral("  JOIN VELDA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = NVL(R.Procedencia_Classfinal, L.ID_DESTINO_ABATE)"),
    };
    // Left joins again, so a carcass with no storage address is still counted, under a null
    // chamber. They refer to CP and must come after its join and before WHERE.
    if (withChamber)
        lines << QStringLiteral("  LEFT JOIN VELDA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = CP.ID_ENDERECO_ALMOXARIFADO")
              << QStringLiteral("  LEFT JOIN VELDA_MAT.CAMARA C ON C.ID_CAMARA = EA.ID_CAMARA");
    // SEQUENCIA 0 compares L.SEQUENCIA with itself and lets every numbered lot through; 12 leaves
    // lot 12 alone. With filtrarProcedencia 0 the IN-list is ignored; with any other value an
    // empty list yields no carcasses.
    lines << QStringLiteral(" WHERE R.DATA_ABATE = :DATA_ABATE")
          << QStringLiteral("   AND LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO")
          << QStringLiteral("   AND L.SEQUENCIA = DECODE(:SEQUENCIA,0,L.SEQUENCIA,:SEQUENCIA)")
          << QStringLiteral("   AND (:filtrarProcedencia = 0")
          << QStringLiteral("        OR DA.SIGLA IN (SELECT CI.CARACTER FROM VELDA.CLAUSULA_IN CI WHERE CI.CHAVE = 3))");
    return lines;
}

// Columns 1 to 9 of the carcass rows; the breed summary names the missing breed.
QStringList carcassColumns(Summary summary) {
    // The last column ends in a comma, so the caller must append at least one more before FROM.
    return {
        QStringLiteral("SELECT R.SEQUENCIA_ABATE,"),
        QStringLiteral("       EG.DESCRICAO ESPECIE,"),
        summary == Summary::Raca ? QStringLiteral("       NVL(RC.DESCRICAO, 'Não Especificada') RACA,")
                                 : QStringLiteral("       RC.DESCRICAO RACA,"),
        QStringLiteral("       Q.DESCRICAO QUALIDADE,"),
        QStringLiteral("       TC.DESCRICAO TIPIFICACAO,"),
        QStringLiteral("       I.DESCRICAO IDADE,"),
        QStringLiteral("       TO_CHAR(CP.DATA, 'HH24:Mi:SS') HORARIO_REGISTRO,"),
        QStringLiteral("       CP.TARA,"),
        QStringLiteral("       DA.SIGLA HABILITACAO,"),
    };
}

// The inspection service's text of the line (LI) and its company (E), the last column.
QStringList sifColumn() {
    // The line's own number is used only together with its place. A line with SIF 100 but no
    // place, in a company with SIF 200, gives "200 - " and the company's city and state. There is
    // no trailing comma, as FROM follows.
    return {
        QStringLiteral("       'Serviço de Inspeção Federal - ' ||"),
        QStringLiteral("       CASE WHEN LI.SIF IS NOT NULL AND LI.LOCAL_PRODUCAO IS NOT NULL"),
        QStringLiteral("            THEN LI.SIF || ' - ' || LI.LOCAL_PRODUCAO"),
        QStringLiteral("            ELSE E.SIF || ' - ' || NVL(LI.LOCAL_PRODUCAO, E.CIDADE || '-' || E.UF)"),
        QStringLiteral("       END SIF"),
    };
}

// A null weight counts as 0, because null plus a number would be null: 120.5 and null give 120.5.
// The listing adds the comma it needs; in a summary this column closes the list.
const char* const carcassWeight = "       nvl(cp.peso1,0) + nvl(cp.peso2,0) PESO_CARCACA";

// These are aliases of the inner query, not table columns, so one text serves SELECT, GROUP BY and
// ORDER BY.
QString groupingColumns(Summary summary) {
    switch (summary) {
    case Summary::Especie: return QStringLiteral("ESPECIE");
    case Summary::Qualidade: return QStringLiteral("QUALIDADE");
    case Summary::EspecieQualidade: return QStringLiteral("ESPECIE, QUALIDADE");
    case Summary::Raca: return QStringLiteral("RACA");
    case Summary::Idade: return QStringLiteral("IDADE");
    case Summary::Camara: return QStringLiteral("CAMARA");
    case Summary::Habilitacao: return QStringLiteral("HABILITACAO");
    }
    // A value without a case above ends here and would leave the statement with no grouping
    // column, so a new summary needs its own case.
    return {};
}

// NULLS LAST applies only to the column it follows, so the pair is written out in full. Stating it
// keeps the order the same on engines that place nulls differently by default.
QString nullsLast(Summary summary) {
    return summary == Summary::EspecieQualidade ? QStringLiteral("ESPECIE NULLS LAST, QUALIDADE NULLS LAST")
                                                : groupingColumns(summary) + QStringLiteral(" NULLS LAST");
}

}  // namespace

// CAMPO_ORDEM is 1 for lines of the session's active company and 2 for the others, which puts its
// own lines first, each group by description.
QStringList productionLinesSql() {
    return {
        QStringLiteral("SELECT /*PRG# 8460*/ *"),
        QStringLiteral("  FROM (SELECT LI.ID_LINHA_PRODUCAO,"),
        QStringLiteral("               LI.CODIGO_EMPRESA,"),
        QStringLiteral("               LI.DESCRICAO,"),
        QStringLiteral("               DECODE(LI.CODIGO_EMPRESA, VELDA.PKG_VELDA.Get_Empresa, 1, 2) CAMPO_ORDEM"),
        QStringLiteral("          FROM VELDA_PCP.LINHA_PRODUCAO LI"),
        QStringLiteral("          JOIN VELDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = LI.CODIGO_EMPRESA"),
        QStringLiteral("         WHERE LI.ATIVA = 1"),
        QStringLiteral("           AND LI.TIPO_PROCESSO = 'M'"),
        QStringLiteral("           AND VELDA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1)"),
        QStringLiteral(" ORDER BY CAMPO_ORDEM, DESCRICAO"),
    };
}

// The added row 0 is the value carcassSources takes as every lot, and it keeps the list from being
// empty on a day without lots. The final ORDER BY sorts the whole union.
QStringList slaughterLotsSql() {
    return {
        QStringLiteral("SELECT L.SEQUENCIA,"),
        QStringLiteral("       '( ' || L.SEQUENCIA || ' )' ||"),
        QStringLiteral("       velda_pec.pkg_lote_abate.nome_pecuarista_lote(L.ID_LOTE_ABATE) || ' - ' ||"),
        QStringLiteral("       velda_pec.pkg_lote_abate.propriedade_rural_lote(L.ID_LOTE_ABATE) PROPRIEDADE_RURAL"),
        QStringLiteral("  FROM VELDA_PEC.LOTE_ABATE L"),
        QStringLiteral("  JOIN VELDA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO"),
        QStringLiteral(" WHERE O.CODIGO_EMPRESA = :codigo_empresa"),
        QStringLiteral("   AND L.DATA = :data_abate"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT 0 SEQUENCIA, '< Todos >' PROPRIEDADE_RURAL FROM DUAL"),
        QStringLiteral(" ORDER BY SEQUENCIA"),
    };
}

QStringList carcassRowsSql() {
    // Any summary but Raca would do as the argument: it only keeps a missing breed null in the
    // listing.
    return carcassColumns(Summary::Especie)
           + QStringList{
               QStringLiteral("       LI.DESCRICAO DESCRICAO_LINHA_PRODUCAO,"),
               QString::fromUtf8(carcassWeight) + u',',
               QStringLiteral("       DECODE(:SEQUENCIA, 0, '< Todos >', TO_CHAR(L.SEQUENCIA)) FILTROLOTE,"),
               QStringLiteral("       :DATA_ABATE P_DATA_ABATE,"),
               QStringLiteral("       USER USUARIO,"),
           }
           + sifColumn() + carcassSources(false) + QStringList{QStringLiteral(" ORDER BY R.DATA_ABATE, R.SEQUENCIA_ABATE")};
}

// Reads no carcass table, so it returns its row even when the run finds no carcasses. The lot text
// therefore comes from the parameter itself, and filtrarProcedencia is not used.
QStringList runHeaderSql() {
    return QStringList{
               QStringLiteral("SELECT LI.DESCRICAO DESCRICAO_LINHA_PRODUCAO,"),
               QStringLiteral("       DECODE(:SEQUENCIA, 0, '< Todos >', TO_CHAR(:SEQUENCIA)) FILTROLOTE,"),
               QStringLiteral("       :DATA_ABATE P_DATA_ABATE,"),
               QStringLiteral("       USER USUARIO,"),
           }
           + sifColumn()
           + QStringList{
               QStringLiteral("  FROM VELDA_PCP.LINHA_PRODUCAO LI"),
               QStringLiteral("  JOIN VELDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = LI.CODIGO_EMPRESA"),
               QStringLiteral(" WHERE LI.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO"),
           };
}

// The inner level gives one row per carcass and the outer one groups them: two carcasses of one
// species weighing 250 and 260 give QUANTIDADE 2 and PESO 510. With no carcasses, GROUP BY returns
// no row at all, not a zero.
QStringList summarySql(Summary summary) {
    QStringList inner = carcassColumns(summary);
    // Alias C exists only when carcassSources is asked for the chamber, so this condition and the
    // one passed below must stay the same.
    if (summary == Summary::Camara) inner << QStringLiteral("       C.DESCRICAO CAMARA,");
    inner << QString::fromUtf8(carcassWeight);
    // The inner rows keep the listing's order. Besides, the embedded engine then plans the inner
    // level as it plans the listing instead of merging it into the grouping, where it would
    // start from the small description tables and read the day's registrations once for each
    // of their combinations.
    inner += carcassSources(summary == Summary::Camara) + QStringList{QStringLiteral(" ORDER BY R.DATA_ABATE, R.SEQUENCIA_ABATE")};
    for (QString& line : inner) line.prepend(QStringLiteral("        "));
    return QStringList{QStringLiteral("SELECT %1, COUNT(*) QUANTIDADE, SUM(PESO_CARCACA) PESO").arg(groupingColumns(summary)),
                       QStringLiteral("  FROM (")}
           + inner
           + QStringList{QStringLiteral("       )"), QStringLiteral(" GROUP BY %1").arg(groupingColumns(summary)),
                         QStringLiteral(" ORDER BY %1").arg(nullsLast(summary))};
}

QStringList companyParameterSql() {
    return {QStringLiteral("SELECT DATA_EMISSAO_RELATORIO"), QStringLiteral("  FROM VELDA_PEC.PARAMETROS"),
            QStringLiteral(" WHERE CODIGO_EMPRESA = :codigo_empresa")};
}

QStringList activeCompanySql() { return {QStringLiteral("SELECT VELDA.PKG_VELDA.GET_EMPRESA CODIGO_EMPRESA FROM DUAL")}; }

// Reads back the codes that the carcass restriction tests, so that they can be copied to a second
// connection; the key must match the one in carcassSources and destinationSearchSql.
QStringList inListDestinationsSql() {
    return {QStringLiteral("SELECT CI.CARACTER FROM VELDA.CLAUSULA_IN CI WHERE CI.CHAVE = 3")};
}

// Codes already in the IN-list are left out, so a search offers only those still to be added.
// Destinations without a priority sort as 999.
QString destinationSearchSql() {
    return QStringLiteral(
        "SELECT 0 SEL,\n"
        "       DA.SIGLA \"Destino\",\n"
        "       DA.DESCRICAO \"Descrição\",\n"
        "       DA.ATIVO\n"
        "  FROM VELDA_PEC.DESTINO_ABATE DA\n"
        " WHERE DA.TIPO_DESTINO = 'P'\n"
        "   AND NOT EXISTS (SELECT 1 FROM VELDA.CLAUSULA_IN CI\n"
        "                    WHERE CI.CHAVE = 3 AND CI.CARACTER = DA.SIGLA)\n"
        " ORDER BY NVL(DA.PRIORIDADE, 999)");
}

// Unlike the search, this takes destinations of every type, chosen or not, and in no guaranteed
// order.
QStringList destinationCodesSql() {
    return {QStringLiteral("SELECT DA.SIGLA"), QStringLiteral("  FROM VELDA_PEC.DESTINO_ABATE DA")};
}

}  // namespace r214::reports
