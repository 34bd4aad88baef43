#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

// The process-wide settings, created once in main() and handed by reference to the windows
// that need them. A test makes its own. The image and what belongs to it (its file, its source,
// TuneTxTime) are the image session's alone.
struct AppState
{
    // The title of the main window, of every message box and of the status bar's first panel.
    static constexpr char ApplicationTitle[] = "RQ73 Tune";
    // The program's version, shown by the about window and reported to the platform; the build
    // takes it from the project's version, so every program says the same.
    static QString versionText() { return QStringLiteral(RQ73_VERSION); }

    bool LanguageIsEnglish = true;
    QChar DecimalSeparator = QLatin1Char('.');
    int ComPortNumber = 1;
};
