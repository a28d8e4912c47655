// SPDX-License-Identifier: GPL-3.0-or-later
// Tells when the machine's serial ports may have changed: a tty device added or removed
// (the udev monitor) or a virtual port link made or removed. Bursts of events (a USB
// converter brings several) come out as one Changed() a moment later.
#pragma once

#include <QObject>
#include <QTimer>

class QFileSystemWatcher;
class QSocketNotifier;
struct udev;
struct udev_monitor;

class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(QObject* parent = nullptr);
    ~PortWatch() override;

    // False when the udev monitor could not be set up (no udev in a container); the
    // virtual port folder is watched either way.
    bool WatchesDevices() const { return monitor_ != nullptr; }

signals:
    void Changed();

private:
    void ReadDeviceEvents();
    void WatchVirtualPorts();

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QFileSystemWatcher* files_ = nullptr;
    QTimer settle_;
};
