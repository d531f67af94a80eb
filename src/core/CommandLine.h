#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The command line of every program of the station, with the same manners:
// --help in Spanish with the options, arguments, variables and settings that
// matter; --version; a wrong option is told in one line and ends with status 2.
// The same description gives the manual page (the hidden --man-page, for
// the build).
class CommandLine
{
public:
    enum ExitCode { Ok = 0, Failed = 1, Usage = 2 };

    // One line of a help section: a name (option, variable, file) and what it does.
    struct Entry
    {
        QString name;
        QString text;
    };

    // What parse() found: whether the program goes on, and if not, its exit
    // code and what it has to print.
    struct Outcome
    {
        std::optional<int> exitCode;
        QString out;
        QString err;
    };

    CommandLine(const QString &program, const QString &summary);

    // The names of the options and arguments for the usage line, e.g. "[CIP]".
    void setUsage(const QString &arguments) { m_usage = arguments; }
    void addOption(const QCommandLineOption &option);
    // Options that another layer reads itself (Qt's -platform, -style...):
    // accepted with their values, not shown.
    void acceptOption(const QString &name, bool takesValue);
    void addArgument(const QString &name, const QString &text);
    // A section after the options; an entry without a name is a paragraph.
    void addSection(const QString &title, const QList<Entry> &entries);

    Outcome parse(const QStringList &arguments);
    // parse() that prints what it found; returns the exit code when the program ends now.
    std::optional<int> handle(const QStringList &arguments);
    static QStringList arguments(int argc, char *argv[]);

    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    QStringList positionalArguments() const { return m_parser.positionalArguments(); }

    QString helpText() const;
    QString versionText() const;
    QString manPage() const;
    // The one-line complaint about a wrong command line, pointing at --help.
    QString usageError(const QString &message) const;

    static QString version();

private:
    struct Section
    {
        QString title;
        QList<Entry> entries;
    };

    QList<Section> sections() const;
    QString optionError() const;

    QString m_program;
    QString m_summary;
    QString m_usage;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_manPage;
    QList<QCommandLineOption> m_shownOptions;
    QList<Entry> m_arguments;
    QList<Section> m_sections;
};
