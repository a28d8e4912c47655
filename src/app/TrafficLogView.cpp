// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrafficLogView.h"

#include "TrafficLog.h"
#include "TrafficLogText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace {

// Room between the frame and the text, as a text box leaves.
constexpr int kMargin = 4;

}  // namespace

TrafficLogView::TrafficLogView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The viewport fills its own background; paintEvent only draws text and selection.
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Traffic log"));
    setAccessibleDescription(QStringLiteral("Commands in blue, answers in red, progress in black"));
    // Sets the metrics before any line can be measured or scrolled.
    fontChanged();
}

void TrafficLogView::fontChanged()
{
    // Every line's width goes back to -1 (not measured) so paint measures again in the new font,
    // and the width bounds restart from zero.
    const QFontMetrics fm(font());
    lineHeight_ = std::max(1, fm.lineSpacing());
    ascent_ = fm.ascent();
    // Doubled: a glyph from a fallback font may be wider than any of the font's own.
    maxCharWidth_ = 2 * std::max(1, fm.maxWidth());
    narrowBound_ = 0;
    markFont_ = font();
    // Same size and style as the log font, with only the family replaced.
    markFont_.setFamilies({TrafficLog::kEndMarkFont});
    for (Line& l : lines_)
        l.width = -1;
    widest_ = 0;
    updateScrollRange();
    viewport()->update();
}

void TrafficLogView::pushLine(QStringView text, QRgb colour, bool endMark)
{
    // A width of -1 marks the line as not measured yet.
    lines_.push_back({text.toString(), colour, endMark, -1});
}

void TrafficLogView::appendEntry(const QString& text, const QColor& colour, bool endMark)
{
    const QRgb rgb = colour.rgb();
    // A text box shows a line separator as a line break within its line: a row of its own here.
    std::vector<QStringView> pieces;
    TrafficLog::forEachLine(text, [&pieces](QStringView line) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == QChar::LineSeparator) {
                pieces.push_back(line.mid(start, i - start));
                start = i + 1;
            }
        }
        pieces.push_back(line.mid(start));
    });
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pushLine(pieces[i], rgb, endMark && i + 1 == pieces.size());
}

void TrafficLogView::dropOldest(int n)
{
    // firstNumber_ is the absolute number of the first kept line. The anchor and cursor are
    // absolute too, so they stay valid when lines are dropped.
    n = std::clamp(n, 0, lineCount());
    if (n == 0)
        return;
    lines_.erase(lines_.begin(), lines_.begin() + n);
    firstNumber_ += n;
    // The same lines stay at the top: the scroll position follows them, nothing moves.
    QScrollBar* bar = verticalScrollBar();
    // Example: at value 50, dropping 20 lines gives value 30 and the same top line.
    // scrollContentsBy sees no change in the absolute top, so nothing moves. If the value is below
    // n, the view does move.
    bar->setValue(std::max(0, bar->value() - n));
    // A selection lying wholly in the dropped lines is cleared; one that reaches past them is
    // trimmed to the first kept line.
    if (cursor_ >= 0 && std::max(anchor_, cursor_) < firstNumber_) {
        anchor_ = cursor_ = -1;
    } else if (cursor_ >= 0) {
        anchor_ = std::max(anchor_, firstNumber_);
        cursor_ = std::max(cursor_, firstNumber_);
    }
}

void TrafficLogView::clear()
{
    // Absolute numbers keep counting up rather than restarting, so paintedEnd_ and paintedTop_
    // stay comparable with them.
    firstNumber_ += lineCount();
    lines_.clear();
    anchor_ = cursor_ = -1;
    widest_ = narrowBound_ = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollRange();
    updateWidthRange();
    viewport()->update();
}

const TrafficLogView::Line& TrafficLogView::line(int i) const
{
    // at() throws std::out_of_range for an index outside the kept lines.
    return lines_.at(std::size_t(i));
}

int TrafficLogView::linesInView() const
{
    // At least 1, so the page step and range stay positive even when the viewport is shorter than
    // one line.
    return std::max(1, viewport()->height() / lineHeight());
}

void TrafficLogView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int rows = lineCount() + 1;  // and the empty last line
    bar->setPageStep(linesInView());
    bar->setSingleStep(1);
    // Example: 100 lines with 20 in view gives 101 rows and a maximum value of 81.
    bar->setRange(0, std::max(0, rows - linesInView()));
    // New lines that fall in view are painted; the rows above them are as they were.
    repaintFrom(paintedEnd_);
    paintedEnd_ = firstNumber_ + lineCount();
}

void TrafficLogView::updateWidthRange()
{
    QScrollBar* bar = horizontalScrollBar();
    const int room = viewport()->width() - 2 * kMargin;
    // narrowBound_ is the largest bound among lines marked narrow. Only when it exceeds both the
    // widest measured line and the room could one of them widen the range, and only then are they
    // measured.
    if (narrowBound_ > std::max(widest_, room))
        measureNarrowLines(room);
    bar->setPageStep(std::max(1, room));
    bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    // The range covers the widest line known so far; lines not yet painted have not been measured
    // and may widen it later.
    bar->setRange(0, std::max(0, widest_ - room));
}

void TrafficLogView::measureNarrowLines(int room)
{
    const QFontMetrics fm(font());
    narrowBound_ = 0;
    // widest_ grows during the loop, so later lines are compared against the larger value. Lines
    // still within it keep only their bound, which rebuilds narrowBound_.
    for (Line& l : lines_) {
        if (l.width != kNarrow)
            continue;
        // Capped so that the product cannot overflow an int.
        const int bound = int(std::min<qsizetype>(l.text.size() * maxCharWidth_, INT_MAX / 2));
        if (bound > std::max(widest_, room)) {
            l.width = fm.horizontalAdvance(l.text);
            widest_ = std::max(widest_, l.width);
        } else {
            narrowBound_ = std::max(narrowBound_, bound);
        }
    }
}

void TrafficLogView::repaintFrom(std::int64_t abs)
{
    // abs is an absolute line number. Rows above the top give row 0 and repaint the whole view;
    // rows below the view repaint nothing.
    const std::int64_t top = firstNumber_ + verticalScrollBar()->value();
    const std::int64_t row = std::max<std::int64_t>(0, abs - top);
    if (row * lineHeight() < viewport()->height())
        viewport()->update(0, int(row) * lineHeight(), viewport()->width(), viewport()->height());
}

void TrafficLogView::scrollContentsBy(int dx, int /*dy*/)
{
    // The bar's own step is not the content's: dropped lines move the value, not the rows.
    const std::int64_t top = firstNumber_ + verticalScrollBar()->value();
    const std::int64_t lines = top - paintedTop_;
    paintedTop_ = top;
    // A shift as tall or as wide as the viewport repaints everything, because scrolling would move
    // no pixel that stays in view.
    const std::int64_t dy = -lines * lineHeight();
    if (std::abs(dy) >= viewport()->height() || std::abs(dx) >= viewport()->width())
        viewport()->update();
    else if (dx != 0 || dy != 0)
        viewport()->scroll(dx, int(dy));
    // Rows that were empty before the latest lines came may have moved into view.
    repaintFrom(paintedEnd_);
}

void TrafficLogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    updateWidthRange();
}

void TrafficLogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fontChanged();
}

TrafficLogView::Range TrafficLogView::selection() const
{
    // An empty Range when nothing is selected; otherwise both ends are clamped to the kept lines
    // and made relative to them.
    if (cursor_ < 0 || lines_.empty())
        return {};
    const std::int64_t last = firstNumber_ + lineCount() - 1;
    const std::int64_t a = std::clamp(std::min(anchor_, cursor_), firstNumber_, last);
    const std::int64_t b = std::clamp(std::max(anchor_, cursor_), firstNumber_, last);
    return {int(a - firstNumber_), int(b - firstNumber_)};
}

void TrafficLogView::selectLines(int first, int last)
{
    // A negative first line clears the selection. first becomes the anchor and last the cursor,
    // both clamped to the kept lines.
    if (lines_.empty() || first < 0) {
        anchor_ = cursor_ = -1;
    } else {
        anchor_ = firstNumber_ + std::clamp(first, 0, lineCount() - 1);
        cursor_ = firstNumber_ + std::clamp(last, 0, lineCount() - 1);
    }
    viewport()->update();
}

void TrafficLogView::selectAll()
{
    selectLines(0, lineCount() - 1);
}

QString TrafficLogView::selectedText() const
{
    const Range r = selection();
    QString out;
    // The i >= 0 check lets an empty selection give no lines; each copied line ends with '\n',
    // with no-break spaces as spaces and the end mark as kEndMark.
    for (int i = r.first; i >= 0 && i <= r.last; ++i) {
        const Line& l = line(i);
        QString text = l.text;
        text.replace(QChar::Nbsp, u' ');
        out += text;
        if (l.endMark)
            out += TrafficLog::kEndMark;
        out += u'\n';
    }
    return out;
}

void TrafficLogView::copy() const
{
    if (selection().first >= 0)
        QGuiApplication::clipboard()->setText(selectedText());
}

int TrafficLogView::lineAtY(int y) const
{
    // Floor division, so y just above the view gives the row above: with 16 px lines, y −1 gives
    // value −1 and y −17 gives value −2. The result can be outside the lines; lineAt turns that
    // into −1.
    return verticalScrollBar()->value() + (y >= 0 ? y / lineHeight() : -1 - (-1 - y) / lineHeight());
}

int TrafficLogView::lineAt(QPoint viewportPos) const
{
    const int i = lineAtY(viewportPos.y());
    return i >= 0 && i < lineCount() ? i : -1;
}

// Clamps the line, then scrolls only as far as needed to show it. The anchor follows the cursor
// unless the selection is being extended and an anchor already exists.
void TrafficLogView::moveCursor(int line, bool extend)
{
    if (lines_.empty())
        return;
    line = std::clamp(line, 0, lineCount() - 1);
    cursor_ = firstNumber_ + line;
    if (!extend || anchor_ < 0)
        anchor_ = cursor_;
    QScrollBar* bar = verticalScrollBar();
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + linesInView())
        bar->setValue(line - linesInView() + 1);
    viewport()->update();
}

void TrafficLogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    // Shift-click extends from the existing anchor; other buttons go to the base class.
    moveCursor(lineAtY(event->position().toPoint().y()), event->modifiers() & Qt::ShiftModifier);
}

void TrafficLogView::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging past an edge gives a line outside the view, which moveCursor clamps and scrolls to.
    if (event->buttons() & Qt::LeftButton)
        moveCursor(lineAtY(event->position().toPoint().y()), true);
}

void TrafficLogView::mouseReleaseEvent(QMouseEvent* event)
{
    // As text boxes do on X11: a mouse selection is offered for middle-click pasting.
    QClipboard* clip = QGuiApplication::clipboard();
    // Only where the platform has a selection clipboard, and only when some line is selected.
    if (event->button() == Qt::LeftButton && clip->supportsSelection() && selection().first >= 0)
        clip->setText(selectedText(), QClipboard::Selection);
}

void TrafficLogView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Keys move from the cursor, lifted to the first kept line if its line was dropped; with no
    // cursor, from the top row in view.
    const int at = cursor_ >= 0 ? int(std::max(cursor_, firstNumber_) - firstNumber_) : verticalScrollBar()->value();
    switch (event->key()) {
    case Qt::Key_Up:
        return moveCursor(at - 1, extend);
    case Qt::Key_Down:
        return moveCursor(at + 1, extend);
    case Qt::Key_PageUp:
        return moveCursor(at - linesInView(), extend);
    case Qt::Key_PageDown:
        return moveCursor(at + linesInView(), extend);
    case Qt::Key_Home:
        return moveCursor(0, extend);
    case Qt::Key_End:
        return moveCursor(lineCount() - 1, extend);
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void TrafficLogView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // Copy is shown greyed out when nothing is selected; the shortcuts are only displayed, since
    // keyPressEvent handles the keys.
    QAction* copyAction = menu.addAction(QStringLiteral("&Copy"), this, &TrafficLogView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(selection().first >= 0);
    menu.addAction(QStringLiteral("Select &All"), this, &TrafficLogView::selectAll)->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

void TrafficLogView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect area = event->rect();
    const int top = verticalScrollBar()->value();
    const int x = kMargin - horizontalScrollBar()->value();
    // Only the rows that meet the repainted area are drawn; last stops at the final line, which
    // leaves the empty last row blank.
    const int first = top + area.top() / lineHeight();
    const int last = std::min(lineCount() - 1, top + area.bottom() / lineHeight());
    const Range sel = selection();
    const QFontMetrics fm(font());
    const QPalette& pal = palette();
    const int widestBefore = widest_;
    const int room = viewport()->width() - 2 * kMargin;
    for (int i = std::max(0, first); i <= last; ++i) {
        Line& l = lines_[std::size_t(i)];
        const int y = (i - top) * lineHeight();
        // Lines are measured when first painted. A line whose bound fits within the widest line
        // and the room cannot widen the range, so it is only marked kNarrow and its bound is kept.
        // End-mark lines are always measured, because the mark is drawn at the line's width.
        if (l.width == -1) {
            // Only the end mark needs the width; other lines, only when they may widen the range.
            const int bound = int(std::min<qsizetype>(l.text.size() * maxCharWidth_, INT_MAX / 2));
            if (!l.endMark && bound <= std::max(widest_, room)) {
                l.width = kNarrow;
                narrowBound_ = std::max(narrowBound_, bound);
            } else {
                l.width = fm.horizontalAdvance(l.text);
                // The widest value includes the end mark's width in its own font.
                widest_ = std::max(widest_, l.width + (l.endMark ? QFontMetrics(markFont_).horizontalAdvance(TrafficLog::kEndMark) : 0));
            }
        }
        const bool selected = i >= sel.first && i <= sel.last && sel.first >= 0;
        if (selected)
            p.fillRect(0, y, viewport()->width(), lineHeight(), pal.brush(QPalette::Highlight));
        p.setPen(selected ? pal.color(QPalette::HighlightedText) : QColor(l.colour));
        p.setFont(font());
        p.drawText(x, y + ascent_, l.text);
        if (l.endMark) {
            p.setFont(markFont_);
            p.drawText(x + l.width, y + ascent_, TrafficLog::kEndMark);
        }
    }
    // Measuring during the paint may have widened the widest line, so the horizontal range is
    // brought up to date after the loop.
    if (widest_ != widestBefore)
        updateWidthRange();
}
