#include "arguments.h"

namespace r214::cli {

Arguments::Arguments(const QStringList& words, const QStringList& optionsWithValue, const QStringList& flags) {
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (flags.contains(word)) {
            m_flags << word;
        } else if (optionsWithValue.contains(word)) {
            if (i + 1 >= words.size()) throw UsageError(QStringLiteral("Option %1 needs a value").arg(word));
            m_names << word;
            m_values << words[++i];
        } else if (word.startsWith(u'-')) {
            throw UsageError(QStringLiteral("Unknown option %1").arg(word));
        } else {
            m_positional << word;
        }
    }
}

std::optional<QString> Arguments::value(const QString& option) const {
    const int index = int(m_names.lastIndexOf(option));
    if (index < 0) return std::nullopt;
    return m_values[index];
}

QStringList Arguments::values(const QString& option) const {
    QStringList found;
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i] == option) found << m_values[i];
    return found;
}

int Arguments::intValue(const QString& option, int fallback) const {
    const auto text = value(option);
    if (!text) return fallback;
    bool ok = false;
    const int number = text->toInt(&ok);
    if (!ok) throw UsageError(QStringLiteral("Option %1 takes a whole number, not %2").arg(option, *text));
    return number;
}

}  // namespace r214::cli
