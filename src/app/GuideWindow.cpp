// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuideWindow.h"

#include "DeskLook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace guide {

namespace {

const QString kCompiledIn = QStringLiteral(":/guide/user-guide.md");
const QString kFileName = QStringLiteral("user-guide.md");

}  // namespace

QStringList CandidatePaths()
{
    // Beside an installed program (wherever its prefix was moved), then in the source tree a
    // build came from (newer than any installed copy), then at the prefix it was built for.
    return {QDir::cleanPath(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/../share/doc/kestrel-datautility/") + kFileName),
            QStringLiteral(KESTREL_SOURCE_DOCS "/") + kFileName,
            QStringLiteral(KESTREL_INSTALLED_DOCS "/") + kFileName};
}

QString GuidePath(const QStringList& candidates)
{
    for (const QString& path : candidates)
        if (QFileInfo(path).isFile())
            return path;
    return kCompiledIn;
}

QString WithoutComments(QString markdown)
{
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->\\n?"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return markdown.remove(comment);
}

}  // namespace guide

TGuideWindow::TGuideWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(desk::WindowTitle(QStringLiteral("User Guide")));
    setWindowIcon(desk::ProgramIcon());
    // Like every window but the main one: left open, it must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("GuideBrowser"));
    Browser->setAccessibleName(QStringLiteral("User guide"));
    // Links inside the guide move within it; nothing is handed to another program.
    Browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    // Closed as a help window is: Esc or the system's Close keys; it is only hidden.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);
    // Wide enough for the pictures, and never beyond the screen.
    QSize size(900, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
}

bool TGuideWindow::Load(const QString& path)
{
    QFile file(path);
    const bool ok = file.open(QIODevice::ReadOnly);
    if (!ok && path != guide::GuidePath({})) {
        Load(guide::GuidePath({}));
        return false;
    }
    source_ = path;
    // Pictures are named relative to the guide, so they come from its folder (or from
    // the compiled-in pictures beside the compiled-in guide).
    Browser->setSearchPaths({QFileInfo(path).absolutePath()});
    Browser->setMarkdown(guide::WithoutComments(QString::fromUtf8(file.readAll())));
    Browser->moveCursor(QTextCursor::Start);
    return ok;
}
