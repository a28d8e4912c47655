// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortWatch.h"

#include "PortMap.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <libudev.h>

namespace {
// Long enough for a device's node and its links to settle.
constexpr int kSettleMs = 300;
}  // namespace

PortWatch::PortWatch(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &PortWatch::Changed);

    udev_ = udev_new();
    if (udev_) {
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
                         udev_monitor_enable_receiving(monitor_) < 0)) {
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    }
    if (monitor_) {
        notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &PortWatch::ReadDeviceEvents);
    }

    files_ = new QFileSystemWatcher(this);
    connect(files_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        const QString dir = QString::fromStdString(VirtualPortDir());
        // The parent changes for many reasons; only the port folder's coming counts.
        if (path != dir && (files_->directories().contains(dir) || !QFileInfo(dir).isDir()))
            return;
        WatchVirtualPorts();
        settle_.start();
    });
    WatchVirtualPorts();
}

PortWatch::~PortWatch()
{
    delete notifier_;
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void PortWatch::ReadDeviceEvents()
{
    // Drain every waiting event; only add and remove change the list.
    while (udev_device* dev = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(dev);
        const QByteArray a(action ? action : "");
        if (a == "add" || a == "remove")
            settle_.start();
        udev_device_unref(dev);
    }
}

void PortWatch::WatchVirtualPorts()
{
    // The folder exists only while a virtual port does; until then its parent is watched
    // so that its creation is seen.
    const QString dir = QString::fromStdString(VirtualPortDir());
    const QString parent = QFileInfo(dir).absolutePath();
    for (const QString& path : {dir, parent}) {
        if (QFileInfo(path).isDir() && !files_->directories().contains(path))
            files_->addPath(path);
    }
}
