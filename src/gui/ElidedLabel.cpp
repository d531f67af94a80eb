/*
 * Shows a single line of plain text cut with an ellipsis to the width the label is given. The
 * Ignored horizontal policy lets a layout make it narrower than its text, and the size hints ask
 * for at most 8 and 40 average characters. paintEvent draws the text from shownText in place of
 * QLabel's full text.
 */
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace {

// Room a label asks for at least, and at most before the layout gives it more.
constexpr int kMinimumCharacters = 8;
constexpr int kPreferredCharacters = 40;

} // namespace

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget *parent)
    : QLabel(parent)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const
{
    // The text is cut to the contents rectangle, so margins are left out; text() itself keeps the
    // full string.
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize natural = QLabel::minimumSizeHint();
    // For example, with an average character width of 7 pixels, the minimum is at most 56 pixels,
    // or less for a shorter text.
    return { qMin(natural.width(), fontMetrics().averageCharWidth() * kMinimumCharacters), natural.height() };
}

QSize ElidedLabel::sizeHint() const
{
    const QSize natural = QLabel::sizeHint();
    return { qMin(natural.width(), fontMetrics().averageCharWidth() * kPreferredCharacters), natural.height() };
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // The label's own alignment, palette and enabled state are used, so the cut text looks like a
    // normal QLabel's.
    style()->drawItemText(
        &painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}
