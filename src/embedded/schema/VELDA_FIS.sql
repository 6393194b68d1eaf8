-- Companies. A rowid table: the logo, stored last, stays on overflow pages that a lookup of
-- the other columns never reads.
CREATE TABLE VELDA_FIS.EMPRESA (
    CODIGO_EMPRESA NUMBER(4) NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL VARCHAR2(60),
    SIF VARCHAR2(10),
    CIDADE VARCHAR2(40),
    UF VARCHAR2(2),
    LOGOTIPO BLOB
);
