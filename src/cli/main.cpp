// rq73tune-cli: the tool's transfers, files and live values for scripts, without any window.

#include "aligncommand.h"
#include "appstate.h"
#include "cliarguments.h"
#include "clicommands.h"
#include "console.h"
#include "settingsstore.h"
#include "translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <memory>

int main(int argc, char *argv[])
{
    // A drawn alignment report needs Qt Gui's fonts and painting; no display is needed for it.
    const bool draws = AlignCommand::drawsReport(argc, argv);
    if (draws && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app(draws ? new QGuiApplication(argc, argv)
                                                      : new QCoreApplication(argc, argv));
    QCoreApplication::setOrganizationName(QString::fromLatin1(SettingsStore::Organisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(SettingsStore::Application));
    QCoreApplication::setApplicationVersion(AppState::versionText());

    // Unlike the window program, which always starts in English, a script runs in the language
    // the technician last chose.
    const bool english
        = SettingsStore::ReadRegistryText(QString::fromLatin1(SettingsStore::LanguageValue))
              .compare(QLatin1String("False"), Qt::CaseInsensitive)
          != 0;
    Translations translations;
    translations.apply(english);
    if (const QString aside = SettingsStore::setAsideFile(); !aside.isEmpty())
        Console::err() << SettingsStore::setAsideNotice(aside) << '\n';

    // The program's one event loop runs every command; a command that needs none ends before
    // the loop has anything else to do.
    CliCommands commands(CliArguments::parse(QCoreApplication::arguments().mid(1)));
    int code = 0;
    QObject::connect(&commands, &CliCommands::finished, app.get(), [&code](ExitCode c) {
        code = toInt(c);
        QCoreApplication::exit(code);
    });
    QTimer::singleShot(0, &commands, &CliCommands::start);
    QCoreApplication::exec();
    return code;
}
