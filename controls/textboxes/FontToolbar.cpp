/*
 * One tool window, created on first use and kept above other windows, applies character formats to
 * whichever QTextEdit it follows and shows the format at that editor's caret. Every public
 * function goes through toolbar(), which creates the window again if the previous one was deleted.
 * follow() connects the editor's format and caret signals to showFormat(), which sets the controls
 * with their signals held back so that showing a format does not apply it again. Each control
 * builds a QTextCharFormat holding only its own property and merges it through apply(). Alignment
 * buttons set the paragraph's alignment directly.
 */
#include "controls/textboxes/FontToolbar.h"

#include "controls/dialogs/DialogTexts.h"
#include "core/names/DictionaryLookup.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>

namespace zembrio {

namespace {

// The sizes offered in the list; the box is editable, so other sizes can be typed.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};

// Fonts given in pixels have no point size of their own.
double pointsOf(const QFont& font)
{
    // pointSizeF() is not positive for a font set in pixels, which is then converted at 96 pixels
    // an inch: 16 px gives 12 points.
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() * 72.0 / 96.0;
}

class tFontToolbar final : public QWidget {
public:
    // With no parent and Qt::Tool it is a floating window of its own, and the hint keeps it above
    // the text boxes.
    tFontToolbar() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("fonttoolbar"));
        setWindowTitle(dialogText(appTextOr("strings", "FontToolbar", "Font")));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(2);
        m_font = new QFontComboBox(this);
        m_size = new QComboBox(this);
        m_size->setEditable(true);
        m_font->setObjectName(QStringLiteral("FontBox"));
        m_size->setObjectName(QStringLiteral("SizeBox"));
        for (int size : kSizes)
            m_size->addItem(QString::number(size));
        row->addWidget(m_font);
        row->addWidget(m_size);
        // A toggle's checked state lives on its default action, so the connections and
        // showFormat() go through defaultAction().
        m_bold = toggle(row, QStringLiteral("B"), QStringLiteral("BoldButton"));
        m_italic = toggle(row, QStringLiteral("I"), QStringLiteral("ItalicButton"));
        m_underline = toggle(row, QStringLiteral("U"), QStringLiteral("UnderlineButton"));
        // Each label is drawn in the style it toggles; the previous attribute is switched off
        // before the next one is set.
        QFont look = font();
        look.setBold(true);
        m_bold->setFont(look);
        look.setBold(false);
        look.setItalic(true);
        m_italic->setFont(look);
        look.setItalic(false);
        look.setUnderline(true);
        m_underline->setFont(look);
        auto* colour = new QToolButton(this);
        colour->setObjectName(QStringLiteral("ColorButton"));
        colour->setText(QStringLiteral("A"));
        row->addWidget(colour);
        // Exclusive, so checking one alignment unchecks the others.
        auto* alignments = new QActionGroup(this);
        alignments->setExclusive(true);
        const struct {
            const char* name;
            const char* text;
            Qt::Alignment alignment;
        } kAlignments[] = {
            {"LeftButton", "\u2190", Qt::AlignLeft},
            {"CenterButton", "\u2194", Qt::AlignHCenter},
            {"RightButton", "\u2192", Qt::AlignRight},
            {"BothButton", "\u2261", Qt::AlignJustify},
        };
        for (const auto& a : kAlignments) {
            QToolButton* button = toggle(row, QString::fromUtf8(a.text), QString::fromLatin1(a.name));
            QAction* action = button->defaultAction();
            alignments->addAction(action);
            m_alignments.push_back({action, a.alignment});
        }

        connect(m_font, &QFontComboBox::textActivated, this, [this](const QString& family) {
            QTextCharFormat format;
            format.setFontFamilies({family});
            apply(format);
        });
        // A size chosen from the list, or typed and confirmed with Enter.
        connect(m_size, &QComboBox::textActivated, this, [this](const QString& text) {
            bool ok = false;
            const double points = text.toDouble(&ok);
            // Text that is not a number, or a size outside 1 to 1638, applies nothing.
            if (!ok || points < 1 || points > 1638)
                return;
            // Text box fonts are sized in pixels (as turtle fonts are), at 96 pixels an inch.
            QTextCharFormat format;
            // For example, 10.5 points gives 10.5 * 96 / 72 = 14 pixels.
            format.setProperty(QTextFormat::FontPixelSize, std::max(1, int(std::lround(points * 96.0 / 72.0))));
            apply(format);
        });
        // triggered passes the new checked state, so unchecking sets the normal weight back.
        connect(m_bold->defaultAction(), &QAction::triggered, this, [this](bool on) {
            QTextCharFormat format;
            format.setFontWeight(on ? QFont::Bold : QFont::Normal);
            apply(format);
        });
        connect(m_italic->defaultAction(), &QAction::triggered, this, [this](bool on) {
            QTextCharFormat format;
            format.setFontItalic(on);
            apply(format);
        });
        connect(m_underline->defaultAction(), &QAction::triggered, this, [this](bool on) {
            QTextCharFormat format;
            format.setFontUnderline(on);
            apply(format);
        });
        connect(colour, &QToolButton::clicked, this, [this] { chooseColour(); });
        for (const auto& [action, alignment] : m_alignments)
            connect(action, &QAction::triggered, this, [this, alignment = alignment] {
                if (m_editor)
                    m_editor->setAlignment(alignment);
            });
    }

    void follow(QTextEdit* editor)
    {
        // Following the same editor again would add its connections a second time.
        if (m_editor == editor)
            return;
        if (m_editor)
            disconnect(m_editor, nullptr, this, nullptr);
        m_editor = editor;
        if (!editor)
            return;
        // The caret signal is needed as well: moving into another paragraph can change the
        // alignment while the character format stays the same.
        connect(editor, &QTextEdit::currentCharFormatChanged, this, [this] { showFormat(); });
        connect(editor, &QTextEdit::cursorPositionChanged, this, [this] { showFormat(); });
        showFormat();
    }

    QTextEdit* editor() const { return m_editor; }

private:
    QToolButton* toggle(QHBoxLayout* row, const QString& text, const QString& name)
    {
        auto* button = new QToolButton(this);
        auto* action = new QAction(text, button);
        action->setCheckable(true);
        button->setDefaultAction(action);
        button->setObjectName(name);
        row->addWidget(button);
        return button;
    }

    // mergeCurrentCharFormat changes only the properties the format sets, on the selection or,
    // with no selection, on what is typed next; the focus goes back so that typing continues after
    // a click on the toolbar.
    void apply(const QTextCharFormat& format)
    {
        if (!m_editor)
            return;
        m_editor->mergeCurrentCharFormat(format);
        m_editor->setFocus(Qt::OtherFocusReason);
    }

    // The buttons show the format at the caret.
    void showFormat()
    {
        if (!m_editor)
            return;
        const QTextCharFormat format = m_editor->currentCharFormat();
        // The combo boxes are blocked until the end of the method; setChecked on the actions emits
        // toggled, not triggered, so it does not reach the connections above.
        const QSignalBlocker blockFont(m_font), blockSize(m_size);
        m_font->setCurrentFont(format.font());
        // The size is shown in rounded points; a 16-pixel font shows as 12.
        m_size->setEditText(QString::number(std::round(pointsOf(format.font()))));
        // Weights heavier than bold also show as bold.
        m_bold->defaultAction()->setChecked(format.fontWeight() >= QFont::Bold);
        m_italic->defaultAction()->setChecked(format.fontItalic());
        m_underline->defaultAction()->setChecked(format.fontUnderline());
        // Only the horizontal bits are compared with the buttons' alignments.
        const Qt::Alignment alignment = m_editor->alignment() & Qt::AlignHorizontal_Mask;
        for (const auto& [action, a] : m_alignments)
            action->setChecked(a == alignment || (a == Qt::AlignLeft && alignment == Qt::AlignLeading));
    }

    // Without a nested event loop: the chosen colour comes back when the dialog closes.
    void chooseColour()
    {
        if (!m_editor)
            return;
        // The dialog starts at the editor's text colour, is owned by the toolbar and deletes
        // itself when closed.
        auto* dialog = new QColorDialog(m_editor->textColor(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& chosen) {
            QTextCharFormat format;
            format.setForeground(chosen);
            apply(format);
        });
        // open() returns at once; colorSelected arrives only if a colour is accepted, so
        // cancelling applies nothing.
        dialog->open();
    }

    // QPointer becomes null when the editor is destroyed, which is why every method checks it
    // first.
    QPointer<QTextEdit> m_editor;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    std::vector<std::pair<QAction*, Qt::Alignment>> m_alignments;
};

tFontToolbar& toolbar()
{
    // A QPointer, so a window that has been deleted is replaced by a new one on the next call.
    static QPointer<tFontToolbar> bar;
    if (!bar)
        bar = new tFontToolbar;
    return *bar;
}

} // namespace

void fontToolbarFollow(QTextEdit* editor)
{
    toolbar().follow(editor);
}

void showFontToolbar(QTextEdit* editor, bool show)
{
    tFontToolbar& bar = toolbar();
    if (show) {
        // Showing also makes this editor the one followed.
        bar.follow(editor);
        bar.show();
    } else if (bar.editor() == editor) {
        bar.hide();
    }
}

bool fontToolbarShown()
{
    // Calling this creates the window, hidden, if none exists yet.
    return toolbar().isVisible();
}

} // namespace zembrio
