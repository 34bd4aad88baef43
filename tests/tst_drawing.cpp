// Widgets the program draws its own way, for speed, look as Qt draws them: to the pixel, or
// within one level where a picture is reused.

#include "cachedfusionstyle.h"
#include "captionlabel.h"
#include "eventwait.h"
#include "tunefont.h"
#include "valuemarks.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// How two pictures differ, or an empty text when they do not beyond `levels` in any colour
// channel of any pixel.
QString difference(const QImage &a, const QImage &b, int levels = 0)
{
    // Sizes must match before any pixel is read; a mismatch is always reported, whatever `levels`
    // allows, as for instance "sizes 44x22 and 44x23".
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    // Both pictures are brought to one 32-bit RGB format so that pixel() reads them alike,
    // whatever format grab() produced; only red, green and blue are compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    int worst = 0;
    QPoint where;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            // A pixel's distance is its largest channel gap: (10, 20, 30) against (12, 19, 30)
            // gives 2.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            // Every differing pixel is counted, even those within the tolerance, so a failure
            // message shows how widespread the difference is.
            if (d > 0)
                ++count;
            // The comparison is strict, so the first pixel in row order that reaches the largest
            // gap is the one reported.
            if (d > worst) {
                worst = d;
                where = QPoint(col, row);
            }
        }
    }
    // Only the largest gap decides. With `levels` 1, many pixels may each be one level off and
    // still pass, and identical pictures give 0 and an empty text.
    if (worst <= levels)
        return QString();
    return QStringLiteral("%1 pixels differ, by up to %2 levels, the most at (%3, %4)")
        .arg(count)
        .arg(worst)
        .arg(where.x())
        .arg(where.y());
}

// The application style's name is compared with "fusion" regardless of case; the tests that need
// Fusion skip on any other style.
bool fusion()
{
    return QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

using Maker = std::function<QWidget *(QWidget *)>;

// A window-coloured page holding one control at a given size; what the page shows is the
// picture compared.
struct Page
{
    // The page itself is grabbed, so its background and the 10-pixel margin around the control are
    // part of every picture.
    QWidget page;
    // Owned by `page` through its parent, so it is freed with the page.
    QWidget *control = nullptr;
    explicit Page(const Maker &make, QSize size)
    {
        // Filling the page with the window colour gives both pages the same ground, so a control
        // that lays its picture over the ground is judged against the same pixels.
        page.setAutoFillBackground(true);
        // The margin is 10 pixels on each side: a 44x22 control sits on a 64x42 page.
        page.resize(size + QSize(20, 20));
        control = make(&page);
        // The geometry is set after the maker returns, so it overrides any size the maker chose.
        control->setGeometry(QRect(QPoint(10, 10), size));
    }
    QImage picture() { return page.grab().toImage(); }
};

} // namespace

// Registers the maker type so it can be stored in a QTest data column.
Q_DECLARE_METATYPE(Maker)

class TstDrawing : public QObject
{
    Q_OBJECT

private slots:
    void reusedPicturesLookAsTheStyleDraws_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QSize>("size");
        // Titled frames use the tune window's font, so their titles are measured and drawn with
        // it.
        const Maker groupBox = [](QWidget *parent) -> QWidget * {
            auto *box = new QGroupBox(QStringLiteral("RX Setting"), parent);
            box->setFont(tuneWindowFont());
            return box;
        };
        const Maker untitled = [](QWidget *parent) -> QWidget * { return new QGroupBox(parent); };
        // The tune window's frames, a tall one, and ones too small to stretch.
        QTest::newRow("frame 286x119") << groupBox << QSize(286, 119);
        QTest::newRow("frame 488x539") << groupBox << QSize(488, 539);
        QTest::newRow("frame 587x203") << groupBox << QSize(587, 203);
        QTest::newRow("frame without a title") << untitled << QSize(200, 150);
        QTest::newRow("frame too small") << groupBox << QSize(30, 40);
        // The value boxes: their panels are drawn once and copied.
        const auto box = [](const std::function<void(QLineEdit *)> &set) {
            // `set` runs after the text, font and alignment are set, so each row's change is
            // applied last and can override them.
            return Maker([set](QWidget *parent) -> QWidget * {
                auto *edit = new QLineEdit(QStringLiteral("-300"), parent);
                edit->setFont(tuneWindowFont());
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                set(edit);
                return edit;
            });
        };
        // The no-op setter gives the plain enabled, editable box.
        QTest::newRow("value box") << box([](QLineEdit *) {}) << QSize(44, 22);
        QTest::newRow("read-only box")
            << box([](QLineEdit *e) { e->setReadOnly(true); }) << QSize(44, 22);
        QTest::newRow("disabled box")
            << box([](QLineEdit *e) { e->setEnabled(false); }) << QSize(44, 22);
        // The changed and unsent rows differ only in the last argument passed to
        // ValueMarks::apply.
        QTest::newRow("changed box")
            << box([](QLineEdit *e) { ValueMarks::apply(e, true, 5, false); }) << QSize(44, 22);
        QTest::newRow("unsent box")
            << box([](QLineEdit *e) { ValueMarks::apply(e, true, 5, true); }) << QSize(44, 22);
        QTest::newRow("wide box") << box([](QLineEdit *) {}) << QSize(300, 30);
        // The sliders and up/down buttons of a tune row.
        const auto slider = [](int low, int high, int value, bool enabled = true) {
            // Range, value and enabled state are captured by value, because the maker is called
            // long after this helper returns.
            return Maker([=](QWidget *parent) -> QWidget * {
                auto *s = new QSlider(Qt::Horizontal, parent);
                s->setRange(low, high);
                s->setValue(value);
                s->setEnabled(enabled);
                return s;
            });
        };
        QTest::newRow("slider at 0") << slider(0, 100, 0) << QSize(257, 22);
        QTest::newRow("slider at 37") << slider(0, 100, 37) << QSize(257, 22);
        // A range that spans negative values, with the handle left of the middle.
        QTest::newRow("frequency slider") << slider(-300, 300, -120) << QSize(405, 22);
        QTest::newRow("disabled slider") << slider(0, 255, 200, false) << QSize(120, 22);
        const auto arrow = [](Qt::ArrowType type, bool down) {
            return Maker([=](QWidget *parent) -> QWidget * {
                auto *b = new QToolButton(parent);
                b->setArrowType(type);
                // setDown shows the pressed state without a click.
                b->setDown(down);
                return b;
            });
        };
        QTest::newRow("up button") << arrow(Qt::UpArrow, false) << QSize(17, 11);
        QTest::newRow("down button") << arrow(Qt::DownArrow, false) << QSize(17, 11);
        QTest::newRow("pressed button") << arrow(Qt::UpArrow, true) << QSize(17, 11);
    }

    void reusedPicturesLookAsTheStyleDraws()
    {
        if (!fusion())
            QSKIP("the opaque drawing is only for the Fusion style");
        QFETCH(Maker, make);
        QFETCH(QSize, size);
        // Two pages are built from the same maker, and only the styled one receives the cached
        // style.
        Page styled(make, size);
        Page plain(make, size);
        CachedFusionStyle::apply(styled.control);
        // If apply left the style unchanged, both pages would be drawn the same way and every
        // comparison would pass trivially.
        QVERIFY(styled.control->style() != plain.control->style());
        // Twice: the second picture is drawn from what the first one kept. A frame is stretched
        // from a picture whose edges vary by a level along their length, and a box's picture is
        // laid over its ground rather than drawn on it, so a pixel may land one level off.
        for (int i = 0; i < 2; ++i) {
            const QString differs = difference(styled.picture(), plain.picture(), 1);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }

    // A box's picture is kept per state: the focused box is drawn as Fusion draws a focused box.
    void boxPictureFollowsItsFocus()
    {
        if (!fusion())
            QSKIP("the reused pictures are only for the Fusion style");
        // A flash time of 0 stops the text cursor from blinking, so a grab of the focused box does
        // not depend on when it is taken.
        QApplication::setCursorFlashTime(0);
        QWidget page;
        page.setAutoFillBackground(true);
        page.resize(120, 60);
        // The second box is there to take focus away from `edit`, and it keeps the application
        // style.
        auto *other = new QLineEdit(QStringLiteral("1"), &page);
        other->setGeometry(10, 30, 44, 22);
        auto *edit = new QLineEdit(QStringLiteral("7"), &page);
        edit->setGeometry(10, 4, 44, 22);
        CachedFusionStyle::apply(edit);
        page.show();
        // Focus is only given within an active window, so the test waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        other->setFocus();
        TRY_VERIFY(other->hasFocus());
        const QImage unfocused = edit->grab().toImage();
        edit->setFocus();
        TRY_VERIFY(edit->hasFocus());
        const QImage focused = edit->grab().toImage();
        // The focused and unfocused pictures must differ; otherwise the final comparison could not
        // show that the focused state was drawn.
        QVERIFY(!difference(focused, unfocused, 1).isEmpty());
        // Switching back to the application style while focus is kept yields Fusion's own picture
        // of a focused box as the reference.
        edit->setStyle(QApplication::style());
        const QString differs = difference(focused, edit->grab().toImage(), 1);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    void opaqueToolBarLooksAsTheStyleDraws()
    {
        if (!fusion())
            QSKIP("the opaque drawing is only for the Fusion style");
        // Each call builds a fresh window, so the opaque and plain toolbars share no widget.
        auto picture = [](bool opaque) -> QImage {
            QMainWindow frame;
            QToolBar *bar = frame.addToolBar(QStringLiteral("Tools"));
            bar->setMovable(false);
            bar->addAction(QStringLiteral("Read"));
            bar->addSeparator();
            bar->addAction(QStringLiteral("Write"));
            // The cached style is applied before the window is shown.
            if (opaque)
                CachedFusionStyle::apply(bar);
            frame.setCentralWidget(new QWidget);
            frame.resize(900, 200);
            frame.show();
            // If the window is never exposed, a null picture is returned, and the width check
            // below fails.
            if (!QTest::qWaitForWindowExposed(&frame))
                return QImage();
            // Only the bar's rectangle within the window is grabbed.
            return frame.grab(bar->geometry()).toImage();
        };
        const QImage plain = picture(false);
        const QImage opaque = picture(true);
        // The bar spans most of the 900-pixel window; this also rejects a null picture.
        QVERIFY(plain.width() > 800);
        // No tolerance here: the toolbar must match to the pixel.
        const QString differs = difference(opaque, plain);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // Leaving out the families the system lacks changes nothing of what is drawn.
    void tuneFontIsWhatTheWholeListGives()
    {
        // The full family list, including families the system may lack; tuneWindowFont() must
        // resolve to the same face.
        QFont whole;
        whole.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                           QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK")});
        whole.setPointSize(9);
        whole.setHintingPreference(QFont::PreferFullHinting);
        const QFont tune = tuneWindowFont();
        // QFontInfo reports the family that was actually matched on this system, not the family
        // that was requested.
        QCOMPARE(QFontInfo(tune).family(), QFontInfo(whole).family());
        QCOMPARE(QFontInfo(tune).pointSize(), 9);
        // One Latin text and one Chinese text, so that both kinds of glyphs are compared.
        for (const QString &text :
             {QStringLiteral("Low BandHigh   Power"), QStringLiteral("低频段高功率")}) {
            QLabel a(text);
            a.setFont(tune);
            QLabel b(text);
            b.setFont(whole);
            // Each label is sized to its own hint, so any difference in metrics shows up as a size
            // mismatch.
            a.resize(a.sizeHint());
            b.resize(b.sizeHint());
            const QString differs = difference(a.grab().toImage(), b.grab().toImage());
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }

    // A caption is drawn where a label would draw it, and follows its text and font.
    void captionDrawsAsALabel_data()
    {
        QTest::addColumn<QString>("text");
        // The alignment is stored as an int and cast back to Qt::Alignment when it is applied.
        QTest::addColumn<int>("alignment");
        QTest::newRow("English") << QStringLiteral("Low BandHigh   Power")
                                 << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("Chinese") << QStringLiteral("低段高功率")
                                 << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("right, top")
            << QStringLiteral("SQ1 On:") << int(Qt::AlignRight | Qt::AlignTop);
        QTest::newRow("centred") << QStringLiteral("Tx Deviation") << int(Qt::AlignCenter);
        // The ampersand is treated as a mnemonic because each label is given a buddy below.
        QTest::newRow("mnemonic") << QStringLiteral("&Volume")
                                  << int(Qt::AlignLeft | Qt::AlignVCenter);
    }

    void captionDrawsAsALabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QWidget page;
        page.setFont(tuneWindowFont());
        auto *caption = new CaptionLabel(text, &page);
        auto *label = new QLabel(text, &page);
        auto *box = new QLineEdit(&page);
        // The cast lets the caption and the plain label share one initializer list of QLabel
        // pointers.
        for (QLabel *l : {static_cast<QLabel *>(caption), label}) {
            l->setAlignment(Qt::Alignment(alignment));
            l->setBuddy(box);
        }
        // Size hints are compared first, which gives a plainer failure than a pixel mismatch.
        QCOMPARE(caption->sizeHint(), label->sizeHint());
        // The extra 30x12 room gives the alignment space to move the text within the rectangle.
        const QSize size = label->sizeHint() + QSize(30, 12);
        caption->setGeometry(QRect(QPoint(0, 0), size));
        label->setGeometry(QRect(QPoint(0, 0), size));
        const QString differs = difference(caption->grab().toImage(), label->grab().toImage());
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    void captionFollowsTextAndFont()
    {
        QWidget page;
        page.setFont(tuneWindowFont());
        CaptionLabel caption(QStringLiteral("AM Volume"), &page);
        // Grabbing draws the caption once before its text and font change, so whatever it keeps
        // from that drawing already exists.
        caption.grab();
        const QSize before = caption.sizeHint();
        caption.setText(QStringLiteral("AM Volume, a longer caption"));
        QVERIFY(caption.sizeHint().width() > before.width());
        // `larger` is a copy; the caption's font changes only when it is set back below.
        QFont larger = caption.font();
        larger.setPointSize(18);
        // The hint is taken after the text change and before the font change, so the height check
        // isolates the effect of the font.
        const QSize longer = caption.sizeHint();
        caption.setFont(larger);
        QVERIFY(caption.sizeHint().height() > longer.height());

        QLabel label(caption.text(), &page);
        label.setFont(larger);
        // Both widgets get the caption's hint, so the two pictures have the same size.
        label.resize(caption.sizeHint());
        caption.resize(caption.sizeHint());
        const QString differs = difference(caption.grab().toImage(), label.grab().toImage());
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // Screen readers and buddies still see a label.
        QCOMPARE(caption.text(), label.text());
    }
};

// QTEST_MAIN creates the QApplication that the widgets and style checks need, then runs every
// private slot.
QTEST_MAIN(TstDrawing)
#include "tst_drawing.moc"
