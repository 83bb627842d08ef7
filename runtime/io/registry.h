// The platform's registry functions over a file-backed store (a JSON file in the user's configuration
// folder, $XDG_CONFIG_HOME/vrelmont/registry.json, or the file named by VR_REGISTRY_FILE). Key paths are
// "\"-separated and matched case-insensitively; each key holds named string values and subkeys. Every
// change rewrites the store in one step. Unset, the colour and border-width values of the desktop answer
// the documented defaults ("192 192 192", "2").
//
// Programs sharing a store (two runs of the program with one run folder) change it one at a time: a change
// reads, changes and writes the store holding the lock file beside it (beside the target of a store that is
// a link: one store, one lock, whatever name it is called by; change_lock.h), so a value answered
// 1 is never lost to another program's change. A change waits for the lock at most kRegistryLockWait and
// answers -1 past it, the store as it was. Reads take no lock: they see the store before or after a change.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/array.h"

namespace vr {

// 1 and the value when found; -1 with `value` untouched otherwise.
int RegistryGet(const std::string& key, const std::string& valueName, std::string& value);
// 1 written (the key is created as needed); -1 for an empty key or when the store cannot be written,
// a store that cannot be read, one the value would make larger than it may be read (whole_file.h) and one
// whose lock another program held past the wait included: the store then stays as it was.
int RegistrySet(const std::string& key, const std::string& valueName, const std::string& value);
// Replaces the key, with its values and subkeys, by one holding `values` alone, in one change with one wait
// for the lock. 1, or -1 as RegistrySet answers it: the store then as it was.
int RegistryReplaceKey(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values);
// With a value name: deletes that value. With "": deletes the key with its values and subkeys. 1, or -1
// as RegistrySet answers it and for a value or key that is not there.
int RegistryDelete(const std::string& key, const std::string& valueName);
// Names of the subkeys, or of the values, of a key into `names` (replacing it). 1, or -1 for a missing key.
int RegistryKeys(const std::string& key, Array<std::string>& names);
int RegistryValues(const std::string& key, Array<std::string>& names);

// The store file in use; tests point it at a folder of their own ("" restores the default).
void setRegistryFile(const std::string& hostPath);
std::string registryFile();

// The longest a change waits for another program's change: far beyond the milliseconds one takes, short
// enough that a program stopped while it held the lock does not stall this one for long.
inline constexpr std::chrono::milliseconds kRegistryLockWait{5000};
// The wait in use; tests shorten it, or lengthen it for programs racing on a busy machine.
void setRegistryLockWait(std::chrono::milliseconds wait);

}  // namespace vr
