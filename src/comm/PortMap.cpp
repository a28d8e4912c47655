// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortMap.h"

#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Numbers for devices outside the fixed families begin just above the last fixed block, 801 to
// 900, so they can never collide with a fixed number.
constexpr int kOtherBase = 901;

struct Family {
    std::string_view prefix;
    int base;
};
// Longer prefixes first where one is the start of another (ttySAC before ttyS).
constexpr std::array<Family, 9> kFamilies{{
    {"ttyXRUSB", 501},
    {"ttySAC", 801},
    {"ttyUSB", 101},
    {"ttyACM", 201},
    {"ttyAMA", 301},
    {"rfcomm", 401},
    {"ttymxc", 601},
    {"ttyO", 701},
    {"ttyS", 1},
}};

// Decimal digits without sign or leading zeros ("0" itself allowed when allowZero).
std::optional<int> ParseIndex(std::string_view digits, bool allowZero)
{
    // The limit of six digits keeps stoi within int range, so it cannot throw. Rejecting leading
    // zeros means "ttyS01" is never mapped next to ttyS1. Kernel names start at 0 but virtual
    // links start at 1, which is why zero is optional.
    if (digits.empty() || digits.size() > 6)
        return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (digits.size() > 1 && digits[0] == '0')
        return std::nullopt;
    const int v = std::stoi(std::string(digits));
    if (v == 0 && !allowZero)
        return std::nullopt;
    return v;
}

struct UdevDeleter {
    // One deleter is overloaded for all three handle types, so each UdevPtr releases its handle
    // through the matching unref call.
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T>
using UdevPtr = std::unique_ptr<T, UdevDeleter>;

std::string SysAttr(udev_device* dev, const char* name)
{
    const char* v = udev_device_get_sysattr_value(dev, name);
    return v ? std::string(v) : std::string();
}

// Device strings come from the device itself: control characters become blanks so that
// an entry stays one line.
std::string Trim(std::string s)
{
    // Control characters are turned into blanks first, so the trimming that follows strips them at
    // either end as well.
    for (char& c : s)
        if (std::iscntrl(static_cast<unsigned char>(c)))
            c = ' ';
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

std::string Property(udev_device* dev, const char* name)
{
    const char* v = udev_device_get_property_value(dev, name);
    return v ? std::string(v) : std::string();
}

// "manufacturer product" of the USB device a tty hangs off, or empty. The device's own
// strings come first; many converters have none, and then the names of the USB ID
// database (where udev has recorded them) stand in.
std::string UsbDescription(udev_device* tty)
{
    // The parent is owned by the tty device in libudev, so it is not wrapped in a UdevPtr or
    // released here.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    if (!usb)
        return {};
    std::string manufacturer = Trim(SysAttr(usb, "manufacturer"));
    std::string product = Trim(SysAttr(usb, "product"));
    if (manufacturer.empty())
        manufacturer = Trim(Property(tty, "ID_VENDOR_FROM_DATABASE"));
    if (product.empty())
        product = Trim(Property(tty, "ID_MODEL_FROM_DATABASE"));
    // When only one of the two names is known it is returned alone, with no stray blank; when both
    // are empty the result is empty.
    if (manufacturer.empty())
        return product;
    if (product.empty())
        return manufacturer;
    return manufacturer + " " + product;
}

// A tty that is a real serial port: it hangs off a device, and a UART-style port has a
// UART behind it (type 0 is a probed but absent 8250 port).
bool IsSerialPort(udev_device* dev)
{
    if (!udev_device_get_parent(dev) || !udev_device_get_devnode(dev))
        return false;
    const char* type = udev_device_get_sysattr_value(dev, "type");
    // A device with no "type" attribute, such as a USB converter, counts as a port; only the
    // literal "0" excludes one.
    return !type || std::string_view(type) != "0";
}

struct KernelPort {
    std::string name;  // sysname, e.g. ttyUSB0
    std::string device;
    std::string description;
};

std::vector<KernelPort> KernelPorts()
{
    // Throws when the udev context, the enumeration or the scan fails, and ListPorts passes that
    // error on.
    UdevPtr<udev> u(udev_new());
    if (!u)
        throw std::runtime_error("serial device list not readable (udev)");
    UdevPtr<udev_enumerate> en(udev_enumerate_new(u.get()));
    if (!en || udev_enumerate_add_match_subsystem(en.get(), "tty") < 0 || udev_enumerate_scan_devices(en.get()) < 0)
        throw std::runtime_error("serial device list not readable (udev)");
    std::vector<KernelPort> ports;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en.get()))
    {
        // Each device is released at the end of its iteration; its strings are copied into
        // std::string members before that.
        UdevPtr<udev_device> dev(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(entry)));
        if (!dev || !IsSerialPort(dev.get()))
            continue;
        ports.push_back(
            {udev_device_get_sysname(dev.get()), udev_device_get_devnode(dev.get()), UsbDescription(dev.get())});
    }
    // Sorting by name sets the order in which unmapped devices get numbers from 901 on. This is
    // plain string order, so ttyX10 comes before ttyX2.
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return ports;
}

std::map<int, PortEntry> VirtualPorts()
{
    std::map<int, PortEntry> out;
    const fs::path dir = VirtualPortDir();
    std::error_code ec;
    // The error_code form means a missing directory gives an empty map instead of throwing. An
    // error while advancing ends the scan with whatever was found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto number = VirtualPortNumber(it->path().filename().string());
        if (!number)
            continue;
        std::error_code ec2;
        // A link left behind by a program that did not clean up points nowhere: skip it.
        const fs::path target = fs::canonical(it->path(), ec2);
        if (ec2)
            continue;
        struct stat st {};
        // stat is applied to the resolved target, so a link to a regular file or a directory is
        // skipped.
        if (::stat(target.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        out[*number] = PortEntry{*number, target.string(), {}};
    }
    return out;
}

}  // namespace

std::optional<int> KernelPortNumber(const std::string& deviceName)
{
    const std::string_view name(deviceName);
    // The first matching prefix decides, and the search stops there even if the rest fails.
    // Examples: ttyUSB3 gives 104; ttyS100 and ttyS05 give nothing. This is why ttySAC must be
    // listed before ttyS.
    for (const auto& f : kFamilies) {
        if (name.substr(0, f.prefix.size()) != f.prefix)
            continue;
        const auto k = ParseIndex(name.substr(f.prefix.size()), true);
        if (k && *k < 100)
            return f.base + *k;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> VirtualPortNumber(const std::string& fileName)
{
    // The match is case-sensitive: "COM7" gives 7, while "COM", "COM0" and "COM07" give nothing.
    if (fileName.size() < 4 || fileName.compare(0, 3, "COM") != 0)
        return std::nullopt;
    return ParseIndex(std::string_view(fileName).substr(3), false);
}

std::string VirtualPortDir()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An empty XDG_RUNTIME_DIR is treated the same as an unset one.
    if (runtime && *runtime)
        return std::string(runtime) + "/kestrel-ports";
    return "/tmp/kestrel-ports-" + std::to_string(::getuid());
}

std::vector<PortEntry> ListPorts()
{
    std::map<int, PortEntry> byNumber;
    std::vector<KernelPort> others;
    // Fixed-block numbers are placed first, so the later passes cannot displace them.
    for (auto& p : KernelPorts()) {
        if (const auto n = KernelPortNumber(p.name))
            byNumber[*n] = PortEntry{*n, std::move(p.device), std::move(p.description)};
        else
            others.push_back(std::move(p));
    }
    int next = kOtherBase;
    for (auto& p : others) {
        // next is not advanced after an assignment. On the next device this loop steps past the
        // number just taken, so two unmapped devices get 901 and 902.
        while (byNumber.count(next))
            ++next;
        byNumber[next] = PortEntry{next, std::move(p.device), std::move(p.description)};
    }
    for (auto& [n, entry] : VirtualPorts())
        byNumber[n] = std::move(entry);  // virtual wins
    std::vector<PortEntry> list;
    list.reserve(byNumber.size());
    for (auto& [n, entry] : byNumber)
        list.push_back(std::move(entry));
    return list;
}

std::optional<std::string> ResolvePort(int number)
{
    // Virtual ports are checked first, so a virtual port resolves without udev and even when the
    // kernel listing would throw. The fallback re-reads the virtual directory inside ListPorts and
    // can throw std::runtime_error.
    const auto virtuals = VirtualPorts();
    if (const auto it = virtuals.find(number); it != virtuals.end())
        return it->second.device;
    for (const auto& p : ListPorts())
        if (p.number == number)
            return p.device;
    return std::nullopt;
}
