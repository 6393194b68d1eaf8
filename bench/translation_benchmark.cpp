// Translates ever more deeply nested Oracle text (calls within calls, || within brackets, runs
// of signs) and prints the time per thousand tokens for each depth: a translation that stays
// linear in its text shows the same figure at every depth.
//
//   build/translation_benchmark

#include "embedded/oracle_translation.h"
#include "measure.h"

#include <cstdio>

using namespace r214;

int main() {
    std::printf("%-14s %8s %10s %16s\n", "form", "depth", "ms", "ms per 1000 deep");
    for (int depth : {10000, 20000, 40000, 80000}) {
        const struct {
            const char* name;
            QString text;
        } forms[] = {
            {"nested calls", QStringLiteral("VELDA.PERMISSAO_EMPRESA(").repeated(depth) + u'1' + QString(depth, u')')},
            {"nested ||", QStringLiteral("A || (").repeated(depth) + u'A' + QString(depth, u')')},
            {"signs", QStringLiteral("SELECT A || ") + QStringLiteral("+-").repeated(depth) + QStringLiteral("1 FROM DUAL")},
        };
        for (const auto& form : forms) {
            const auto start = Clock::now();
            embedded::translateOracleSql(form.text);
            const double ms = millisecondsSince(start);
            std::printf("%-14s %8d %10.1f %16.2f\n", form.name, depth, ms, ms * 1000 / depth);
        }
    }
    return 0;
}
