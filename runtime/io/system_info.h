// The operating-system facts and devices the platform services ask for (user and computer name, memory,
// sound, free resources, loaded modules, top-level windows, the Windows and system folders), behind one
// replaceable interface so that tests and headless runs can answer them. The default answers from the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct MemoryStatus {
    int64_t totalPhysical = -1;  // bytes
    int64_t availablePhysical = -1;
    int64_t totalPageFile = -1;  // physical memory plus swap
    int64_t availablePageFile = -1;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    // "" when it cannot be read.
    virtual std::string userName();
    virtual std::string computerName();
    virtual MemoryStatus memoryStatus();
    // Number of sound output devices: 1 when the ALSA device (alsa_sound.h) can be opened, 0 otherwise
    // (a headless host).
    virtual int soundDeviceCount();
    // Hands the wave file (a Windows-shaped or host path) to the sound system; TRUE when it was accepted,
    // FALSE without a device or for a file that is not a readable wave file. `wait` plays to the end first.
    virtual bool playSound(const std::string& file, bool wait);
    // Free part in per cent of a resource kind (0 system, 1 GDI, 2 USER); -1: no such figure on this host.
    virtual int freeResources(int kind);
    // TRUE when a program module of that name is loaded and in use (here: this program itself).
    virtual bool isModuleInUse(const std::string& name);
    // The Windows folder in Windows form ("" when there is none), the system folder ("" on POSIX hosts).
    virtual std::string windowsDirectory();
    virtual std::string systemDirectory();
    // Top-level windows the host knows beyond this program's own (none by default): the handle of one with
    // exactly this title, 0 when none; a title. The platform services look through this program's own
    // windows when these answer nothing.
    virtual uint64_t findTopLevelWindow(const std::string& title);
    virtual std::string windowText(uint64_t handle);
};

SystemInfo& systemInfo();
// Replaces the provider (tests, the user-interface layer); nullptr restores the host default.
void setSystemInfo(std::shared_ptr<SystemInfo> info);

}  // namespace vr
