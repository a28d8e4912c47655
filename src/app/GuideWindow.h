// SPDX-License-Identifier: GPL-3.0-or-later
// Help > User Guide: the user guide (Markdown) rendered in a window of the program, so it
// shows without a browser or any other program. The guide comes from the documents
// installed beside the program, else from the source tree of a build, else from the
// installation prefix, else from the copy compiled into the program, so it shows even when
// its file is missing.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace guide {

// Where the guide is looked for, in order; the compiled-in copy comes after them all.
QStringList CandidatePaths();
// The file the guide is shown from: the first candidate that exists, else the compiled-in
// copy (a ":/" path).
QString GuidePath(const QStringList& candidates);

// The guide's text without its comments (`<!-- ... -->`, notes for its maintainers), which
// the Markdown reader would show as text.
QString WithoutComments(QString markdown);

}  // namespace guide

class TGuideWindow : public QWidget {
    Q_OBJECT
public:
    explicit TGuideWindow(QWidget* parent = nullptr);

    // Loads the guide from `path` (its pictures from the same folder) and shows the start.
    // False, with the guide's compiled-in copy shown instead, when the file cannot be read.
    bool Load(const QString& path);
    QString Source() const { return source_; }

    QTextBrowser* Browser = nullptr;

private:
    QString source_;
};
