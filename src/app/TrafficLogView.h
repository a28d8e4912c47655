// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's traffic log view: the latest lines of the log, each in its entry's colour
// with the end mark "~" in the symbol font. Appending stores the line and nothing more; only
// the rows in view are painted, and a scroll moves the painted rows instead of painting them
// again. Whole lines are selected (mouse, Shift, Ctrl+A) and copied as plain text (Ctrl+C).
//
// The vertical scroll bar counts lines, as a text box's does: its page step is the number of
// lines in view. After the last line comes the empty line the next entry is written on.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <deque>

class TrafficLogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TrafficLogView(QWidget* parent = nullptr);

    struct Line {
        QString text;
        QRgb colour = 0;
        bool endMark = false;
        // In pixels, measured when first painted; kNarrow for a line without end mark that
        // was then too short to widen the horizontal range (measuring it would shape it a
        // second time, for nothing).
        int width = -1;
    };
    static constexpr int kNarrow = -2;

    // Adds an entry: one line per line break a text box would make, the end mark after the
    // last. Call updateScrollRange() after a batch.
    void appendEntry(const QString& text, const QColor& colour, bool endMark);
    // Drops the n oldest lines; the lines in view stay in view, the selection keeps its lines.
    void dropOldest(int n);
    void clear();
    // Brings the vertical scroll bar's range up to the lines held and paints the new ones.
    void updateScrollRange();

    int lineCount() const { return int(lines_.size()); }
    // Line i (0 is the oldest held); throws std::out_of_range beyond them.
    const Line& line(int i) const;
    // The line shown at the point of the viewport, or -1 on the empty last line or below.
    int lineAt(QPoint viewportPos) const;
    // Lines fully in view.
    int linesInView() const;
    const QFont& endMarkFont() const { return markFont_; }

    // Selected lines, first and last inclusive; first is -1 when none is selected.
    struct Range {
        int first = -1;
        int last = -1;
    };
    Range selection() const;
    void selectLines(int first, int last);
    void selectAll();
    // The selected lines as the text log writes them: "~" for the end mark, each line ended.
    QString selectedText() const;
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void pushLine(QStringView text, QRgb colour, bool endMark);
    int lineHeight() const { return lineHeight_; }
    void fontChanged();
    void updateWidthRange();
    // Measures the lines left unmeasured that may be wider than the room now has.
    void measureNarrowLines(int room);
    // Repaints the rows from absolute line number abs to the bottom of the view.
    void repaintFrom(std::int64_t abs);
    void moveCursor(int line, bool extend);
    int lineAtY(int y) const;

    std::deque<Line> lines_;
    std::int64_t firstNumber_ = 0;     // absolute number of lines_[0]; grows as lines are dropped
    std::int64_t paintedTop_ = 0;      // absolute number of the top row as last painted
    std::int64_t paintedEnd_ = 0;      // absolute number of the empty last row as last painted
    std::int64_t anchor_ = -1;         // selection, absolute line numbers
    std::int64_t cursor_ = -1;
    int widest_ = 0;
    int maxCharWidth_ = 1;  // of the font: with the length, a bound of a line's width
    int narrowBound_ = 0;   // the widest a line left unmeasured as narrow may be
    int lineHeight_ = 1;
    int ascent_ = 0;
    QFont markFont_;
};
