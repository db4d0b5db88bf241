// The text box: text kept as set, its settings' ranges, and the line-count
// query.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QMetaEnum>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <cmath>
#include <functional>

#include <formsrt/core/error.h>
#include <formsrt/forms/enums.h>
#include <formsrt/forms/form.h>
#include <formsrt/forms/textbox.h>

using namespace formsrt;

namespace {

// Sets text, size and settings on text boxes and compares what the box reports with what its
// QTextEdit holds. The line-count tests rely on this sentence having no hard break yet being too
// long for a narrow box, so that any line beyond the first comes from wrapping. shownLines gives
// the widget's side of the comparison and is only meaningful once the document is laid out, which
// is why tests ask for documentSize() after a change of width. The other tests cover a box painted
// by its holder, refused settings, the shared font and access by property name.
const QString kWords =
    QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running far away");

struct LineCase {
    QString text;
    int lines;            // 0: more than one, as the words wrap
    double width = 1935;  // twips; 0: a box given no width yet
};

class LineCount : public testing::TestWithParam<LineCase> {};

// A box with no width yet has nothing to wrap at: only its hard line breaks
// count, not a line per letter.
TEST_P(LineCount, CountsParagraphsAndWrappedLines) {
    Form form("frmTest");
    TextBox box(&form, "txtCredits", true);
    box.setBorderStyle(0);
    box.move(0, 0, GetParam().width, 1215);
    box.setText(GetParam().text);
    // How many lines the words wrap into depends on the font's metrics, so those cases ask only
    // for more than one.
    if (GetParam().lines)
        EXPECT_EQ(box.lineCount(), GetParam().lines);
    else
        EXPECT_GT(box.lineCount(), 1);
}

// A closing line break opens one more, empty line: "a\r\nbb\r\n" counts 3, and "\r\n\r\n" counts 3
// empty ones. At width 0 the long sentence counts 1, as it has no hard break.
INSTANTIATE_TEST_SUITE_P(Texts, LineCount,
                         testing::Values(LineCase{"", 1}, LineCase{"a", 1}, LineCase{"a\r\nbb", 2},
                                         LineCase{"a\r\nbb\r\n", 3}, LineCase{"\r\n\r\n", 3},
                                         LineCase{kWords, 0}, LineCase{"", 1, 0},
                                         LineCase{"My Song", 1, 0}, LineCase{kWords, 1, 0},
                                         LineCase{"a\r\nbb", 2, 0}, LineCase{"a\r\nbb\r\n", 3, 0}));

// Adds up the laid-out lines of each paragraph, one QTextBlock apiece. A block not yet laid out
// reports no lines, so the layout must be current before the call.
int shownLines(QTextEdit* edit) {
    int lines = 0;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout()->lineCount();
    return lines;
}

TEST(TextBox, LineCountAgreesWithWhatTheBoxShowsAtEachWidth) {
    Form form("frmTest");
    form.setClientSize(6000, 3000);
    TextBox box(&form, "txtCredits", true);
    box.setText(kWords + "\r\n" + kWords);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    auto* edit = qobject_cast<QTextEdit*>(box.widget());
    ASSERT_NE(edit, nullptr);
    int previous = 0;
    // Widths go from wide to narrow so that each step must wrap into more lines than the one
    // before; starting previous at 0 lets the first step pass with any line at all.
    for (double width : {5000.0, 1935.0, 900.0}) {
        box.move(0, 0, width, 2000);
        // Lets the event loop handle what the move left pending before the layout is read.
        QTest::qWait(0);
        edit->document()->documentLayout()->documentSize();  // lays out at the new width
        EXPECT_EQ(box.lineCount(), shownLines(edit)) << width;
        EXPECT_GT(box.lineCount(), previous) << width;
        previous = box.lineCount();
    }
    form.unload();
}

TEST(TextBox, TextSizedToItsMeasuredWidthStaysOnOneLine) {
    // A box as wide as its container measures the text, rounded to whole
    // twips either way, shows and counts the text on one line.
    Form form("frmTest");
    form.setClientSize(9000, 3000);
    form.setFont(Font::create({.name = "DejaVu Sans", .size = 24}));
    TextBox box(&form, "txtCredits", true);
    box.setBorderStyle(0);
    // The form does the measuring below, so the box needs the form's font for the two widths to be
    // comparable.
    box.setFont(form.font());
    auto* edit = qobject_cast<QTextEdit*>(box.widget());
    for (const QString& text : {QStringLiteral("Quillane Scroller"), QStringLiteral("My Song"),
                                QStringLiteral("A rather longer title of a song")}) {
        box.setText(text);
        const float measured = form.textWidth(text);
        // A measure of 3021.4 twips, say, is tried at 3021 and 3022. The lower one is the harder
        // case: the box is then a fraction of a twip narrower than its text and still must not
        // wrap.
        for (double width : {std::floor(double(measured)), std::ceil(double(measured))}) {
            box.move(0, 0, width, 1000);
            edit->document()->documentLayout()->documentSize();
            EXPECT_EQ(box.lineCount(), 1) << text.toStdString() << " at " << width;
            EXPECT_EQ(shownLines(edit), 1) << text.toStdString() << " at " << width;
        }
    }
}

TEST(TextBox, MovingKeepsTheLayoutANewWidthRedoesIt) {
    // Laying the text out again is the costly part of a step; only a new
    // width calls for it.
    Form form("frmTest");
    form.setClientSize(9000, 3000);
    TextBox box(&form, "txtCredits", true);
    box.setBorderStyle(0);
    box.setText(kWords);
    box.move(0, 0, 6000, 1000);
    auto* edit = qobject_cast<QTextEdit*>(box.widget());
    ASSERT_NE(edit, nullptr);
    int layouts = 0;
    // The layout's update signal stands in for a layout pass. It is connected after the text and
    // first width are set, so that the work of setting up is not counted.
    QObject::connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::update,
                     [&layouts] { ++layouts; });
    // Twenty-four positions, 0 down to -575, as in a scroll; 25 twips is not a whole number of
    // pixels, so rounding of the place is exercised too.
    for (double left = 0; left > -600; left -= 25)
        box.setLeft(left);
    box.setTop(300);
    box.setHeight(1500);
    EXPECT_EQ(layouts, 0);
    const int lines = shownLines(edit);
    box.setWidth(1935);
    EXPECT_GT(layouts, 0);
    // Asking for the size completes the layout at the new width, so the count below covers the
    // whole text.
    edit->document()->documentLayout()->documentSize();
    EXPECT_GT(shownLines(edit), lines);
}

TEST(TextBox, ABoxItsHolderDrawsReportsEachPlaceAndMovesNoWidget) {
    // The holder paints the box where placed() says; the widget keeps the
    // text and its wrapping but takes no room, whatever the place.
    struct Case {
        double left, top, width, height;
        QRect pixels;
    };
    // At 15 twips to a pixel, 1935 gives 129. Halves go to the even pixel: 97.5 is 6.5 and gives
    // 6, while 112.5 is 7.5 and gives 8. Other fractions go to the nearest, below zero as well:
    // -4000 is -266.67 and gives -267.
    const Case cases[] = {
        {1800, 600, 1935, 1215, QRect(120, 40, 129, 81)},
        {97.5, -285, 6000, 1000, QRect(6, -19, 400, 67)},
        {-4000, 112.5, 0, 15, QRect(-267, 8, 0, 1)},
    };
    Form form("frmTest");
    TextBox held(&form, "txtCredits", true);
    TextBox plain(&form, "txtPlain", true);
    held.setText(kWords);
    plain.setText(kWords);
    std::vector<QRect> placed;
    QObject::connect(&held, &TextBox::placed, [&placed](const QRect& r) { placed.push_back(r); });
    // Handing the drawing over reports the present place at once, so the holder need not wait for
    // a move. The connection has to exist before this call to receive it.
    held.setDrawnByHolder();
    ASSERT_EQ(placed.size(), 1u);
    for (const Case& c : cases) {
        placed.clear();
        held.move(c.left, c.top, c.width, c.height);
        plain.move(c.left, c.top, c.width, c.height);
        // One move changes four values but must give exactly one report; a report per value would
        // make the vector longer.
        EXPECT_EQ(placed, std::vector<QRect>{c.pixels}) << c.left << ", " << c.top;
        EXPECT_EQ(plain.widget()->geometry(), c.pixels);
        EXPECT_EQ(held.widget()->geometry().size(), QSize(0, 0));
        // The plain box is the yardstick: although the held widget has no size, its text must wrap
        // as in an ordinary box of the same width.
        EXPECT_EQ(held.lineCount(), plain.lineCount()) << "at width " << c.width;
        // The place reads back in twips as given, 97.5 and not the 90 that 6 whole pixels would
        // make.
        EXPECT_EQ(held.left(), c.left);
        EXPECT_EQ(held.top(), c.top);
    }
}

TEST(TextBox, ALockedBoxItsHolderDrawsKeepsALongTextOutOfItsWidget) {
    // Qt's document would lay all of such a text out at once; the box still
    // keeps it and counts its lines as a box whose widget holds it. Unlocked,
    // the widget holds it again, so typing edits the whole text.
    struct Case {
        const char* what;
        qsizetype size;
        bool held, locked, holds;
    };
    const Case cases[] = {
        {"long, drawn by its holder, locked", TextBox::kLongText + 1, true, true, false},
        {"long, drawn by its holder, unlocked", TextBox::kLongText + 1, true, false, true},
        {"long, drawn by its widget", TextBox::kLongText + 1, false, true, true},
        {"as long as the widget holds, drawn by its holder", TextBox::kLongText, true, true, true},
    };
    for (const Case& c : cases) {
        Form form("frmTest");
        TextBox box(&form, "txtCredits", true);
        TextBox plain(&form, "txtPlain", true);
        QString text = QString(kWords + QStringLiteral(". ")).repeated(c.size / kWords.size() + 1);
        text.truncate(c.size);
        box.move(0, 0, 1935, 1215);
        plain.move(0, 0, 1935, 1215);
        box.setLocked(c.locked);
        if (c.held)
            box.setDrawnByHolder();
        box.setText(text);
        plain.setText(text);
        auto* edit = qobject_cast<QTextEdit*>(box.widget());
        EXPECT_EQ(box.widgetHoldsText(), c.holds) << c.what;
        EXPECT_EQ(edit->document()->characterCount() > c.size / 2, c.holds) << c.what;
        EXPECT_EQ(box.text(), text) << c.what;
        EXPECT_EQ(box.lineCount(), plain.lineCount()) << c.what;
        box.setLocked(false);
        EXPECT_TRUE(box.widgetHoldsText()) << c.what << ", unlocked";
        EXPECT_EQ(edit->toPlainText(), text) << c.what << ", unlocked";
    }
}

TEST(TextBox, ALineOfMegabytesIsMeasuredAndCountedAsItsStretches) {
    // Qt measures a line whole only up to 2^25 pixels (a 5 MB line measured
    // so comes out negative); its stretches' widths add up to the line's.
    Form form("frmTest");
    form.setFont(Font::create({.name = "DejaVu Sans", .size = 16}));
    const QString piece = QStringLiteral("The quick brown fox ");
    const QString line = piece.repeated(250'000);
    const double width = form.textWidth(line);
    const double expected = 250'000.0 * form.textWidth(piece);
    EXPECT_NEAR(width, expected, expected * 1e-4);
    // A locked box its holder draws counts it as one line where it fits.
    TextBox box(&form, "txtCredits", true);
    box.setBorderStyle(0);
    box.setFont(form.font());
    box.setLocked(true);
    box.setDrawnByHolder();
    box.setText(line);
    box.move(0, 0, width, 1000);
    EXPECT_EQ(box.lineCount(), 1);
}

TEST(TextBox, KeepsLineBreaksAsSet) {
    Form form("frmTest");
    TextBox box(&form, "txtCredits", true);
    box.setText("a\r\nbb\r\n");
    // QTextEdit's own plain text separates paragraphs with a bare "\n", so the box has to see to
    // it that the pairs come back.
    EXPECT_EQ(box.text(), "a\r\nbb\r\n");
    TextBox single(&form, "txtGotFocus");
    single.setText("Text1");
    EXPECT_EQ(single.text(), "Text1");
    EXPECT_EQ(single.lineCount(), 1);
}

TEST(TextBox, SettingsOutsideTheirRangeAreInvalidPropertyValues) {
    Form form("frmTest");
    TextBox box(&form, "txtCredits", true);
    // Wrapped in functions so that each call is tried on its own; in a single try block the first
    // throw would skip the rest.
    const std::vector<std::function<void()>> refused = {
        [&] { box.setAlignment(3); },          [&] { box.setAlignment(-1); },
        [&] { box.setBorderStyle(2); },        [&] { box.setMousePointer(16); },
        [&] { box.setBackColor(0x80000100); },
    };
    for (const auto& set : refused) {
        try {
            set();
            ADD_FAILURE() << "value accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
    box.setAlignment(TextBox::Center);
    box.setBorderStyle(0);
    box.setMousePointer(TextBox::Arrow);
    EXPECT_EQ(box.alignment(), 2);
    EXPECT_EQ(box.borderStyle(), 0);
    EXPECT_EQ(box.mousePointer(), 1);
    // In a scroll area the mouse is over the viewport, which Qt gives this object name, so the
    // cursor has to be right there.
    EXPECT_EQ(box.widget()->findChild<QWidget*>("qt_scrollarea_viewport")->cursor().shape(),
              Qt::ArrowCursor);
}

TEST(TextBox, TheFontObjectIsSharedAndChangesReRender) {
    Form form("frmTest");
    TextBox box(&form, "txtCredits", true);
    auto font = box.font();
    EXPECT_EQ(box.font(), font);  // the same object each time
    font->setSize(20);
    EXPECT_DOUBLE_EQ(box.widget()->font().pointSizeF(), 20);
    // Form and box now hold one font object, so the setSize(10) below, made through neither of
    // them, must still lower the form's text height.
    form.setFont(font);
    EXPECT_EQ(form.font(), font);
    const float height = form.textHeight("TEST");
    font->setSize(10);
    EXPECT_LT(form.textHeight("TEST"), height);
}

// A host or Designer reaches the box's properties and its named values by
// name; what it writes is what the accessors read.
TEST(TextBox, PropertiesByNameAreTheAccessors) {
    Form form("frmTest");
    TextBox box(&form, "txtCredits", true);
    EXPECT_TRUE(box.property("multiLine").toBool());
    // setProperty returns true only for a declared property that took the value; a misspelt name
    // would create a dynamic property and return false.
    EXPECT_TRUE(box.setProperty("text", QStringLiteral("Credits")));
    EXPECT_TRUE(box.setProperty("locked", true));
    EXPECT_TRUE(box.setProperty("borderStyle", 0));
    EXPECT_TRUE(box.setProperty("alignment", 2));
    EXPECT_TRUE(box.setProperty("mousePointer", 3));
    EXPECT_EQ(box.text(), QStringLiteral("Credits"));
    EXPECT_TRUE(box.locked());
    EXPECT_EQ(box.borderStyle(), 0);
    EXPECT_EQ(box.alignment(), 2);
    EXPECT_EQ(box.mousePointer(), 3);
    EXPECT_EQ(QMetaEnum::fromType<TextBox::MousePointer>().keyToValue("IBeam"), 3);

    // The typed enums go in here and plain numbers come out, which ties their values to the box's
    // own named ones.
    box.setAlignment(Alignment::Right);
    box.setBorderStyle(BorderStyle::FixedSingle);
    EXPECT_EQ(box.property("alignment").toInt(), TextBox::RightJustify);
    EXPECT_EQ(box.property("borderStyle").toInt(), 1);
}

}  // namespace
