// rq73-filebench: how long Open takes from the user's OK on "cover current data?" to the tune
// data window painted with the loaded image, through the real main window; and what loading and
// saving the data file alone cost.

#include "appstate.h"
#include "datafile.h"
#include "formtune.h"
#include "imagesession.h"
#include "mdiformmain.h"
#include "settingsstore.h"
#include "translations.h"
#include "txtime.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

namespace {

constexpr int OpenRuns = 25;
constexpr int FileRuns = 2000;

// values is taken by copy, so sorting leaves the caller's list alone. For an even count this
// returns the upper of the two middle values.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Stands in for the user: chooses the file in the open dialog, then starts the clock and presses
// OK on the question.
class User : public QObject
{
public:
    // A 1 ms timer polls for a newly shown modal widget, so the benchmark's code stays blocked
    // inside MenuOpen_Click while this object answers the dialogs.
    User(QString path, QElapsedTimer &clock)
        : m_path(std::move(path))
        , m_clock(clock)
    {
        connect(&m_timer, &QTimer::timeout, this, &User::poll);
        m_timer.start(1);
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // m_last stops a dialog from being answered twice. Because it is a QPointer, it turns null
        // once that dialog is deleted.
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        m_last = modal;
        // The path goes into the dialog's line edit found by object name "fileNameEdit". accept is
        // queued, so it runs from the event loop after poll returns.
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(m_path);
            QMetaObject::invokeMethod(
                dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); },
                Qt::QueuedConnection);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // The clock starts just before OK is clicked, so both figures measure from the user's
            // OK.
            m_clock.start();
            box->button(QMessageBox::Ok)->click();
        }
    }

    QString m_path;
    QElapsedTimer &m_clock;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Notes when each tune data window first paints.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QElapsedTimer &clock)
        : m_clock(clock)
    {}

    // Keyed by FormTune. try_emplace keeps the first time recorded for a window and ignores its
    // later paints.
    std::map<const QObject *, qint64> firstPaintNs;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Paints are recorded only while the clock runs. main invalidates it between runs, so
        // paints before the next OK are ignored.
        if (event->type() == QEvent::Paint && m_clock.isValid()) {
            // Walking up the parents lets a paint of any child widget count for the FormTune that
            // contains it.
            for (QObject *o = watched; o; o = o->parent()) {
                if (qobject_cast<FormTune *>(o)) {
                    firstPaintNs.try_emplace(o, m_clock.nsecsElapsed());
                    break;
                }
            }
        }
        // Returning false lets every event reach its widget unchanged.
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

int main(int argc, char *argv[])
{
    // Without a chosen platform or an X display, the offscreen platform lets the window be built
    // and painted without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    SettingsStore::useFolder(dir.path());

    RadioImage image;
    // Word w holds 7w - 100, so words differ and the equality check after each Open compares
    // against known contents.
    for (int w = 0; w < RadioImage::WordCount; ++w)
        image.WriteImageWord(w, w * 7 - 100);
    const QString path = dir.filePath(QStringLiteral("bench.rdat"));
    if (!WriteToFile(path, image, 4).ok()) {
        out << "cannot write " << path << Qt::endl;
        return 1;
    }

    out << Qt::fixed << qSetRealNumberPrecision(3);
    out << "platform " << QApplication::platformName() << Qt::endl;

    // The data file alone.
    {
        RadioImage loaded;
        std::int32_t tx = 0;
        QElapsedTimer clock;
        clock.start();
        // Each read overwrites loaded and tx. The write loop then saves what the last read
        // produced.
        for (int i = 0; i < FileRuns; ++i)
            ReadFromFile(path, loaded, tx);
        // nsecsElapsed / 1e3 gives microseconds, divided by the run count for the mean per call.
        const double readUs = clock.nsecsElapsed() / 1e3 / FileRuns;
        const QString copy = dir.filePath(QStringLiteral("copy.rdat"));
        clock.start();
        for (int i = 0; i < FileRuns; ++i)
            WriteToFile(copy, loaded, tx);
        const double writeUs = clock.nsecsElapsed() / 1e3 / FileRuns;
        out << "ReadFromFile " << readUs << " us, WriteToFile (temporary file and rename) "
            << writeUs << " us, mean of " << FileRuns << Qt::endl;
    }

    AppState state;
    Translations translations;
    MDIFormMain window(state, translations);
    window.show();
    QElapsedTimer clock;
    PaintWatch watch(clock);
    // Installed on the application, the filter sees the paint events of every widget, including
    // each new FormTune's children.
    app.installEventFilter(&watch);

    QList<double> toCommandEnd, toPainted;
    for (int run = 0; run < OpenRuns; ++run) {
        // Every run loads over zeros, so the painted words can only be the file's.
        window.session().startWith(RadioImage(), TxTime::StartUpIndex);
        User user(path, clock);
        // The open dialog and the question run modally inside this call and are answered by user's
        // timer. commandMs therefore covers OK to the call's return.
        window.MenuOpen_Click();
        const double commandMs = clock.nsecsElapsed() / 1e6;
        const FormTune *fresh = window.formTune();
        QElapsedTimer giveUp;
        giveUp.start();
        // Events are pumped for up to 5 s until the FormTune present after the command has painted
        // at least once.
        while (!watch.firstPaintNs.count(fresh) && giveUp.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A run fails unless that window painted and the session's image equals the one written to
        // the file.
        if (!watch.firstPaintNs.count(fresh) || !(window.session().image() == image)) {
            out << "run " << run << ": the tune data window did not paint the loaded image"
                << Qt::endl;
            return 1;
        }
        toCommandEnd.append(commandMs);
        toPainted.append(watch.firstPaintNs.at(fresh) / 1e6);
        // The clock is invalidated so PaintWatch records nothing until the next run's OK starts
        // it.
        clock.invalidate();
    }
    out << "Open, OK on the question -> command done " << median(toCommandEnd)
        << " ms, -> tune data window painted " << median(toPainted) << " ms (median of " << OpenRuns
        << ", min " << *std::min_element(toPainted.begin(), toPainted.end()) << ", max "
        << *std::max_element(toPainted.begin(), toPainted.end()) << ")" << Qt::endl;
    return 0;
}
