/*
 * Splits the command line into a command, plain arguments and options in one pass. The first plain
 * word is the command and the rest are positional, options fill the fields of CliArguments, and
 * the first problem stops the pass with error set. Range checks on the numeric options come only
 * after the whole line has been read.
 */
#include "cliarguments.h"

namespace {

// True for "-5" or "-12" but not for "-", "-x" or "-.5"; the last is treated as an option and
// refused as unknown.
bool looksLikeNumber(const QString &text)
{
    return text.size() > 1 && text.at(0) == QLatin1Char('-') && text.at(1).isDigit();
}

} // namespace

CliArguments CliArguments::parse(const QStringList &arguments)
{
    CliArguments a;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString arg = arguments.at(i);
        // A word after "--", one without a leading dash, a negative number or a lone "-" is plain:
        // "set freq-adjust -5" gives the command set and the positionals freq-adjust and -5.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || looksLikeNumber(arg)
            || arg == QLatin1String("-")) {
            if (a.command.isEmpty())
                a.command = arg;
            else
                a.positional.append(arg);
            continue;
        }
        // The "--" itself is dropped; it only switches every later word to plain.
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }

        // "--name=value" and "--name value" both work.
        QString name = arg;
        std::optional<QString> inlineValue;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        // Only long options split at '=', and only with a name before it: "--com=3" gives --com
        // and 3, while "--=3" and "-h=1" stay whole and are refused as unknown.
        if (arg.startsWith(QLatin1String("--")) && eq > 2) {
            name = arg.left(eq);
            inlineValue = arg.mid(eq + 1);
        }

        // A flag given as "--yes=1" is an error rather than a silent true.
        auto flag = [&](bool &target) {
            if (inlineValue) {
                a.error = tr("The option %1 takes no value.").arg(name);
                return;
            }
            target = true;
        };
        auto value = [&]() -> std::optional<QString> {
            if (inlineValue)
                return inlineValue;
            // The option is the last word on the line, so there is nothing left to take.
            if (i + 1 >= arguments.size()) {
                a.error = tr("The option %1 needs a value.").arg(name);
                return std::nullopt;
            }
            // The next word is taken as the value whatever it looks like, so "--tx -5" reads -5
            // and leaves it to the range check after the loop.
            return arguments.at(++i);
        };
        auto number = [&](std::optional<int> &target) {
            const std::optional<QString> text = value();
            if (!text)
                return;
            bool ok = false;
            // toInt() refuses text with a fraction or beyond int, so "--com 3.5" is an error here.
            const int n = text->toInt(&ok);
            if (!ok) {
                a.error = tr("The option %1 needs a whole number, not \"%2\".").arg(name, *text);
                return;
            }
            target = n;
        };

        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            flag(a.help);
        } else if (name == QLatin1String("--version")) {
            flag(a.version);
        } else if (name == QLatin1String("--radio")) {
            flag(a.radio);
        } else if (name == QLatin1String("--json")) {
            flag(a.json);
        } else if (name == QLatin1String("--force")) {
            flag(a.force);
        } else if (name == QLatin1String("--no-backup")) {
            flag(a.noBackup);
        } else if (name == QLatin1String("--direct")) {
            flag(a.direct);
        } else if (name == QLatin1String("--yes")) {
            flag(a.yes);
        } else if (name == QLatin1String("--check")) {
            flag(a.check);
        } else if (name == QLatin1String("--com")) {
            number(a.comPort);
        } else if (name == QLatin1String("--retries")) {
            number(a.retries);
        } else if (name == QLatin1String("--tx")) {
            number(a.txSeconds);
        } else if (name == QLatin1String("--file")) {
            if (const std::optional<QString> text = value())
                a.file = *text;
        } else if (QString *target = name == QLatin1String("--meter")      ? &a.meter
                                     : name == QLatin1String("--save")     ? &a.save
                                     : name == QLatin1String("--report")   ? &a.report
                                     : name == QLatin1String("--dut-id")   ? &a.dutId
                                     : name == QLatin1String("--operator") ? &a.operatorName
                                     : name == QLatin1String("--station")  ? &a.station
                                     : name == QLatin1String("--scpi-log") ? &a.scpiLog
                                     : name == QLatin1String("--station-file")
                                         ? &a.stationFile
                                         : nullptr) {
            if (const std::optional<QString> text = value())
                *target = *text;
        } else if (name == QLatin1String("--temperature")) {
            if (const std::optional<QString> text = value()) {
                bool ok = false;
                const double degrees = text->toDouble(&ok);
                // Text that is not a number, or degrees outside -60 to 100, is refused and quoted
                // as typed.
                if (!ok || degrees < -60 || degrees > 100)
                    a.error = tr("The option --temperature needs the room's temperature in "
                                 "degrees Celsius, for example 23.5, not \"%1\".")
                                  .arg(*text);
                else
                    a.temperature = degrees;
            }
        } else if (name == QLatin1String("--no-write")) {
            flag(a.noWrite);
        } else {
            // The whole word is quoted, so "--colour=red" is reported with its value.
            a.error = tr("Unknown option: %1").arg(arg);
        }
        // Parsing stops at the first error; the words after it are not read and the range checks
        // are skipped.
        if (!a.error.isEmpty())
            return a;
        // Repeats are kept, and -h is stored as --help so that commands compare against long names
        // only.
        a.given.append(name == QLatin1String("-h") ? QStringLiteral("--help") : name);
    }

    // Only one range error is reported, the first of port, retries and transmit time in that
    // order: "--com 0 --tx 20" gives the port message.
    if (a.comPort && (*a.comPort < 1 || *a.comPort > 99))
        a.error = tr("The COM port number must lie between 1 and 99.");
    else if (a.retries && *a.retries < 0)
        a.error = tr("The number of retries cannot be negative.");
    else if (a.txSeconds && (*a.txSeconds < 1 || *a.txSeconds > 10))
        a.error = tr("The transmit time must lie between 1 and 10 seconds.");
    return a;
}
