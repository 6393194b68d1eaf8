/*
 * Maps the dotted names of database routines to what the embedded engine runs in their place. Each
 * table row fills exactly one of engineFunction and expansion, so the null one tells the two kinds
 * apart. The rows are static constants, so the pointer the lookup returns stays valid for the life
 * of the program and is not the caller's to delete.
 */
#include "embedded/suite_routines.h"

#include <iterator>

namespace r214::embedded {

namespace {

// The sub-queries use aliases of their own so that an argument naming an outer alias (L, O, ...)
// is not captured by the sub-query.
const SuiteRoutine routines[] = {
    {"VELDA.SET_NLS_PARAMETERS", true, "VELDA__SET_NLS_PARAMETERS", nullptr},
    {"VELDA.PKG_VELDA.SET_EMPRESA", true, "VELDA__PKG_VELDA__SET_EMPRESA", nullptr},
    {"VELDA.PKG_VELDA.GET_EMPRESA", false, "VELDA__PKG_VELDA__GET_EMPRESA", nullptr},
    {"VELDA.PERMISSAO_EMPRESA", false, "VELDA__PERMISSAO_EMPRESA", nullptr},
    {"VELDA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", false, nullptr,
     "(SELECT PECUARISTA__R.NOME FROM VELDA_PEC.LOTE_ABATE LOTE__R"
     " JOIN VELDA_PEC.ORDEM_COMPRA_GADO ORDEM__R ON ORDEM__R.ID_ORDEM_COMPRA_GADO = LOTE__R.ID_ORDEM_COMPRA_GADO"
     " JOIN VELDA_PEC.PECUARISTA PECUARISTA__R ON PECUARISTA__R.ID_PECUARISTA = ORDEM__R.ID_PECUARISTA"
     " WHERE LOTE__R.ID_LOTE_ABATE = ($1))"},
    {"VELDA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", false, nullptr,
     "(SELECT PROPRIEDADE__R.NOME FROM VELDA_PEC.LOTE_ABATE LOTE__R"
     " JOIN VELDA_PEC.ORDEM_COMPRA_GADO ORDEM__R ON ORDEM__R.ID_ORDEM_COMPRA_GADO = LOTE__R.ID_ORDEM_COMPRA_GADO"
     " JOIN VELDA_PEC.PROPRIEDADE_RURAL PROPRIEDADE__R"
     " ON PROPRIEDADE__R.ID_PROPRIEDADE_RURAL = ORDEM__R.ID_PROPRIEDADE_RURAL"
     " WHERE LOTE__R.ID_LOTE_ABATE = ($1))"},
};

}  // namespace

// The schema and package are part of the key: "velda.permissao_empresa" finds its row, while
// "PERMISSAO_EMPRESA" alone returns null.
const SuiteRoutine* findSuiteRoutine(const QString& dottedName) {
    for (const SuiteRoutine& routine : routines)
        if (dottedName.compare(QLatin1String(routine.name), Qt::CaseInsensitive) == 0) return &routine;
    return nullptr;
}

}  // namespace r214::embedded
