/*
 * Sorts a command's words once, in the constructor, into flags, option values and plain words, and
 * answers later lookups from those lists. Names and values sit in two parallel lists, where the
 * same index belongs to the same option. A wrong line ends in UsageError, either during the
 * sorting or when a getter finds a value absent or malformed.
 */
#include "arguments.h"

#include "command_table.h"

#include <QRegularExpression>

namespace r214::cli {

Arguments::Arguments(const Command& command, const QStringList& words) : m_command(command) {
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // findOption knows the options of all commands, so this test keeps out one that belongs to
        // another command.
        const bool taken = command.options.contains(word) || generalOptions().contains(word);
        const Option* option = taken ? findOption(word) : nullptr;
        if (!option) {
            // A lone "-" passes as a plain word.
            if (word.startsWith(u'-') && word.size() > 1)
                throw UsageError(QStringLiteral("opção desconhecida para %1: %2").arg(command.name, word));
            m_positional << word;
        } else if (option->value.isEmpty()) {
            m_flags << word;
        } else {
            // The next word is the value even when it starts with a dash, so a password may begin
            // with one.
            if (i + 1 >= words.size()) throw UsageError(QStringLiteral("a opção %1 precisa de um valor").arg(word));
            if (!option->repeatable && m_names.contains(word))
                throw UsageError(QStringLiteral("a opção %1 foi dada mais de uma vez").arg(word));
            m_names << word;
            m_values << words[++i];
        }
    }
}

std::optional<QString> Arguments::value(const QString& option) const {
    const int index = int(m_names.indexOf(option));
    if (index < 0) return std::nullopt;
    return m_values[index];
}

QStringList Arguments::values(const QString& option) const {
    QStringList found;
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i] == option) found << m_values[i];
    return found;
}

QString Arguments::required(const QString& option) const {
    const auto text = value(option);
    if (!text) throw UsageError(QStringLiteral("%1 precisa da opção %2").arg(m_command.name, option));
    return *text;
}

std::optional<qint64> Arguments::wholeNumber(const QString& option, int digits) const {
    const auto text = value(option);
    if (!text) return std::nullopt;
    // Digits only: toDouble would take nan, inf, -5 and 1e308, none of which names a line or lot.
    static const QRegularExpression wholeDigits(QStringLiteral("^[0-9]+$"));
    // The length limit also guards the conversion: any number of up to 18 digits fits in qint64.
    if (!wholeDigits.match(*text).hasMatch() || text->size() > digits)
        throw UsageError(QStringLiteral("a opção %1 recebe um número inteiro não negativo de até %2 dígitos, não \"%3\"")
                             .arg(option)
                             .arg(digits)
                             .arg(*text));
    return text->toLongLong();
}

}  // namespace r214::cli
