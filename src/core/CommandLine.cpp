#include "CommandLine.h"

#include <QRegularExpression>

#include <cstdio>

namespace {

// Help lines are folded at 79 columns; option descriptions start at column 26.
constexpr qsizetype kWidth = 79;
constexpr qsizetype kNameColumn = 26;

// One-letter names take one dash, longer ones two: "h" gives "-h", "help" gives "--help".
QString optionName(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString optionSyntax(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append(optionName(name));
    // Names {"h","help"} give "-h, --help"; a value name follows after a blank.
    QString syntax = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        syntax += u' ' + option.valueName();
    return syntax;
}

// Words of text folded into lines that start at column `indent`; the first
// line's indent is already written by the caller.
QString wrapped(const QString &text, qsizetype indent)
{
    QString result;
    const QStringList paragraphs = text.split(u'\n');
    // Each line of the text starts a new line at the indent, and words are packed greedily. With
    // indent 26 and column 70, a nine-letter word (70 + 1 + 9 = 80) moves to a new line. A single
    // word wider than the space stays whole.
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            result += u'\n' + QString(indent, u' ');
        qsizetype column = indent;
        bool first = true;
        for (const QString &word : paragraphs.at(p).split(u' ', Qt::SkipEmptyParts)) {
            if (!first && column + 1 + word.size() > kWidth) {
                result += u'\n' + QString(indent, u' ');
                column = indent;
                first = true;
            }
            if (!first) {
                result += u' ';
                ++column;
            }
            result += word;
            column += word.size();
            first = false;
        }
    }
    return result;
}

QString entryLines(const CommandLine::Entry &entry)
{
    // An entry without a name is indented by two blanks and has no name column.
    if (entry.name.isEmpty())
        return QStringLiteral("  ") + wrapped(entry.text, 2) + u'\n';
    QString line = QStringLiteral("  ") + entry.name;
    // The name needs two blanks before column 26, which with the two-blank lead fits names of up
    // to 22 characters. A longer name puts its text on the next line at column 26.
    if (line.size() + 2 > kNameColumn)
        line += u'\n' + QString(kNameColumn, u' ');
    else
        line += QString(kNameColumn - line.size(), u' ');
    return line + wrapped(entry.text, kNameColumn) + u'\n';
}

// Text for the body of a manual page: backslashes and leading dots are
// commands to the formatter there.
QString roff(const QString &text)
{
    QString escaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Backslashes become \e. A dash at the start, after white space or right after an escaped
        // dash becomes a minus, so "--home" becomes "\-\-home" while "a-b" keeps its hyphen.
        if (c == u'\\')
            escaped += QStringLiteral("\\e");
        // Option names ("--home", "-platform") are minus signs, not hyphens.
        else if (c == u'-' && (i == 0 || text.at(i - 1).isSpace() || escaped.endsWith(QStringLiteral("\\-"))))
            escaped += QStringLiteral("\\-");
        else
            escaped += c;
    }
    QStringList lines = escaped.split(u'\n');
    for (QString &line : lines) {
        // A line starting with a dot or an apostrophe would be read as a formatter request; the
        // zero-width \& in front keeps it as text.
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    }
    // Each line break of the text becomes a .br request, so the page keeps it.
    return lines.join(QStringLiteral("\n.br\n"));
}

QString roffName(const QString &name)
{
    // Names and the usage are escaped whole: every dash in them becomes a minus.
    QString escaped = name;
    escaped.replace(u'\\', QStringLiteral("\\e"));
    escaped.replace(u'-', QStringLiteral("\\-"));
    return escaped;
}

} // namespace

CommandLine::CommandLine(const QString &program, const QString &summary)
    : m_program(program)
    , m_summary(summary)
    , m_usage(QStringLiteral("[opciones]"))
    , m_help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Muestra esta ayuda y termina."))
    , m_version({ QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Muestra la versión y termina."))
    , m_manPage(QStringLiteral("man-page"))
{
    // The man page is produced on request but not listed in the help.
    m_manPage.setFlags(QCommandLineOption::HiddenFromHelp);
    // "-home" and "--home" alike, as Qt's own options are written with one dash.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_manPage);
}

void CommandLine::addOption(const QCommandLineOption &option)
{
    // Shown options go to the parser and to the help list; acceptOption reaches only the parser.
    m_parser.addOption(option);
    m_shownOptions.append(option);
}

void CommandLine::acceptOption(const QString &name, bool takesValue)
{
    QCommandLineOption option(name);
    // The value name makes the parser take a value after this option.
    if (takesValue)
        option.setValueName(QStringLiteral("X"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    m_parser.addOption(option);
}

void CommandLine::addArgument(const QString &name, const QString &text)
{
    m_arguments.append({ name, text });
}

void CommandLine::addSection(const QString &title, const QList<Entry> &entries)
{
    m_sections.append({ title, entries });
}

QStringList CommandLine::arguments(int argc, char *argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

CommandLine::Outcome CommandLine::parse(const QStringList &arguments)
{
    // A parse failure is reported before any option is looked at. After that, help wins over
    // version and version over the man page, so "-v -h" prints the help.
    const bool parsed = m_parser.parse(arguments);
    if (!parsed)
        return { Usage, {}, usageError(optionError()) };
    if (m_parser.isSet(m_help))
        return { Ok, helpText(), {} };
    if (m_parser.isSet(m_version))
        return { Ok, versionText(), {} };
    if (m_parser.isSet(m_manPage))
        return { Ok, manPage(), {} };
    return {};
}

std::optional<int> CommandLine::handle(const QStringList &arguments)
{
    const Outcome outcome = parse(arguments);
    // Text goes out as UTF-8, results to stdout and messages to stderr.
    if (!outcome.out.isEmpty())
        std::fputs(outcome.out.toUtf8().constData(), stdout);
    if (!outcome.err.isEmpty())
        std::fputs(outcome.err.toUtf8().constData(), stderr);
    return outcome.exitCode;
}

QString CommandLine::optionError() const
{
    const QStringList unknown = m_parser.unknownOptionNames();
    // Unknown options are named with their dashes, in one message with singular or plural wording.
    if (!unknown.isEmpty()) {
        QStringList names;
        for (const QString &name : unknown)
            names.append(optionName(name));
        return (names.size() == 1 ? QStringLiteral("opción desconocida: ") : QStringLiteral("opciones desconocidas: "))
            + names.join(QStringLiteral(", "));
    }
    // Qt tells the other two faults in English; its message names the option.
    static const QRegularExpression after(QStringLiteral("^(Missing|Unexpected) value after '(.*)'"));
    // The option name Qt quoted is kept; any other error text passes through as Qt wrote it.
    const QRegularExpressionMatch match = after.match(m_parser.errorText());
    if (match.hasMatch()) {
        return match.captured(1) == u"Missing" ? QStringLiteral("falta el valor de la opción ") + match.captured(2)
                                               : QStringLiteral("la opción %1 no lleva valor").arg(match.captured(2));
    }
    return m_parser.errorText();
}

QString CommandLine::usageError(const QString &message) const
{
    return QStringLiteral("%1: %2\nUse «%1 --help» para ver las opciones.\n").arg(m_program, message);
}

QString CommandLine::version()
{
    return QStringLiteral(QUALDOMINI_VERSION);
}

QString CommandLine::versionText() const
{
    return m_program + u' ' + version() + u'\n';
}

QList<CommandLine::Section> CommandLine::sections() const
{
    QList<Section> all;
    // Order: untitled sections first, then Opciones with the shown options followed by help and
    // version, then Argumentos when any were added, then the titled sections in the order they
    // were added.
    for (const Section &section : m_sections) {
        if (section.title.isEmpty())
            all.append(section);
    }
    QList<Entry> options;
    for (const QCommandLineOption &option : m_shownOptions)
        options.append({ optionSyntax(option), option.description() });
    options.append({ optionSyntax(m_help), m_help.description() });
    options.append({ optionSyntax(m_version), m_version.description() });
    all.append({ QStringLiteral("Opciones"), options });
    if (!m_arguments.isEmpty())
        all.append({ QStringLiteral("Argumentos"), m_arguments });
    for (const Section &section : m_sections) {
        if (!section.title.isEmpty())
            all.append(section);
    }
    return all;
}

QString CommandLine::helpText() const
{
    QString text = QStringLiteral("Uso: %1 %2\n\n").arg(m_program, m_usage);
    text += wrapped(m_summary, 0) + u'\n';
    for (const Section &section : sections()) {
        // Untitled sections print as unindented paragraphs without a heading.
        if (section.title.isEmpty()) {
            for (const Entry &entry : section.entries)
                text += u'\n' + wrapped(entry.text, 0) + u'\n';
            continue;
        }
        text += u'\n' + section.title + QStringLiteral(":\n");
        for (const Entry &entry : section.entries)
            text += entryLines(entry);
    }
    return text;
}

QString CommandLine::manPage() const
{
    // The header carries the upper-cased program name, manual section 1, and the program name with
    // its version.
    QString page = QStringLiteral(".TH %1 1 \"\" \"%2 %3\" \"QualdoMini\"\n")
                       .arg(roffName(m_program.toUpper()), roffName(m_program), version());
    // File names and option names must not be split at line ends.
    page += QStringLiteral(".nh\n");
    page += QStringLiteral(".SH NOMBRE\n%1 \\- %2\n").arg(roffName(m_program), roff(m_summary));
    page += QStringLiteral(".SH SINOPSIS\n\\fB%1\\fR %2\n").arg(roffName(m_program), roffName(m_usage));
    for (const Section &section : sections()) {
        // An untitled section becomes DESCRIPCIÓN. Entries with a name become tagged paragraphs
        // with the name in bold; the others become plain paragraphs.
        page += QStringLiteral(".SH ")
            + (section.title.isEmpty() ? QStringLiteral("DESCRIPCIÓN") : section.title.toUpper()) + u'\n';
        for (const Entry &entry : section.entries) {
            if (entry.name.isEmpty())
                page += QStringLiteral(".PP\n") + roff(entry.text) + u'\n';
            else
                page += QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(roffName(entry.name), roff(entry.text));
        }
    }
    return page;
}
