// File-backed registry store: a tree of keys, each with values and subkeys, kept as JSON.
#include "runtime/io/registry.h"
#include "runtime/core/ascii.h"
#include "runtime/io/change_lock.h"
#include "runtime/io/whole_file.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace vr {

namespace {

std::string& fileOverride()
{
    static std::string path;
    return path;
}

std::chrono::milliseconds& lockWait()
{
    static std::chrono::milliseconds wait = kRegistryLockWait;
    return wait;
}

// Key path split into its parts, empty parts dropped.
std::vector<std::string> splitKey(const std::string& key)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : key) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Stored form: {"name": display name, "values": {lower: [name, value]}, "keys": {lower: node}}.
// `readable` goes false for a file that is there and cannot be read, or is too large to be: nothing is then
// written over it.
json load(const std::string& file, bool* readable = nullptr)
{
    std::string text;
    const FileState state = readWholeFile(file, text);
    if (readable) *readable = state == FileState::Readable || state == FileState::Missing;
    if (state != FileState::Readable) return json::object();
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return json::object();
    return j;
}

// Loads the store, applies `change` and saves the store, under the store's lock: two programs changing the
// store at once would otherwise each save what it loaded, and the one saving last would drop the other's
// change. -1 when the lock cannot be had within the wait, the store cannot be read, `change` answers false
// or the save fails; the store is then as it was.
int changeStore(const std::function<bool(json&)>& change)
{
    const std::string file = registryFile();
    const ChangeLock lock(file, lockWait());
    if (!lock.granted()) return -1;
    bool readable = true;
    json root = load(file, &readable);
    if (!readable || !change(root)) return -1;
    return writeWholeFile(file, root.dump(1)) ? 1 : -1;
}

// The node of a key, or nullptr; `create` makes missing keys.
json* findNode(json& root, const std::vector<std::string>& parts, bool create)
{
    json* node = &root;
    for (const auto& part : parts) {
        if (!node->is_object()) return nullptr;
        json& keys = (*node)["keys"];
        if (!keys.is_object()) {
            if (!create) return nullptr;
            keys = json::object();
        }
        std::string k = vr::lowerAscii(part);
        if (!keys.contains(k)) {
            if (!create) return nullptr;
            keys[k] = json{{"name", part}, {"values", json::object()}, {"keys", json::object()}};
        }
        node = &keys[k];
    }
    return node;
}

// What the desktop answers before anything is set.
bool defaultValue(const std::string& key, const std::string& valueName, std::string& value)
{
    std::string k;
    for (const auto& p : splitKey(vr::lowerAscii(key))) k += (k.empty() ? "" : "\\") + p;
    std::string v = vr::lowerAscii(valueName);
    if (k == "hkey_current_user\\control panel\\colors" && v == "buttonface") {
        value = "192 192 192";
        return true;
    }
    if ((k == "hkey_current_user\\control panel\\desktop" || k == "hkey_current_user\\control panel\\desktop\\windowmetrics") &&
        v == "borderwidth") {
        value = "2";
        return true;
    }
    return false;
}

}  // namespace

void setRegistryFile(const std::string& hostPath) { fileOverride() = hostPath; }

void setRegistryLockWait(std::chrono::milliseconds wait) { lockWait() = wait; }

std::string registryFile()
{
    if (!fileOverride().empty()) return fileOverride();
    if (const char* env = std::getenv("VR_REGISTRY_FILE"); env && *env) return env;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base = (xdg && *xdg) ? xdg : std::string(home ? home : "/tmp") + "/.config";
    return base + "/vrelmont/registry.json";
}

int RegistryGet(const std::string& key, const std::string& valueName, std::string& value)
{
    auto parts = splitKey(key);
    if (parts.empty()) return -1;
    json root = load(registryFile());
    json* node = findNode(root, parts, false);
    if (node && node->contains("values") && (*node)["values"].is_object()) {
        const json& values = (*node)["values"];
        auto it = values.find(vr::lowerAscii(valueName));
        if (it != values.end() && it->is_array() && it->size() == 2 && (*it)[1].is_string()) {
            value = (*it)[1].get<std::string>();
            return 1;
        }
    }
    return defaultValue(key, valueName, value) ? 1 : -1;
}

int RegistrySet(const std::string& key, const std::string& valueName, const std::string& value)
{
    auto parts = splitKey(key);
    if (parts.empty()) return -1;
    // The store's folder is made before its lock file goes there.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(registryFile()).parent_path(), ec);
    return changeStore([&](json& root) {
        json* node = findNode(root, parts, true);
        if (!node) return false;
        json& values = (*node)["values"];
        if (!values.is_object()) values = json::object();
        values[vr::lowerAscii(valueName)] = json::array({valueName, value});
        return true;
    });
}

int RegistryReplaceKey(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values)
{
    auto parts = splitKey(key);
    if (parts.empty()) return -1;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(registryFile()).parent_path(), ec);
    return changeStore([&](json& root) {
        std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
        json* parent = findNode(root, parentParts, true);
        if (!parent || !parent->is_object()) return false;
        json& keys = (*parent)["keys"];
        if (!keys.is_object()) keys = json::object();
        json node{{"name", parts.back()}, {"values", json::object()}, {"keys", json::object()}};
        for (const auto& [name, value] : values) node["values"][vr::lowerAscii(name)] = json::array({name, value});
        keys[vr::lowerAscii(parts.back())] = std::move(node);
        return true;
    });
}

int RegistryDelete(const std::string& key, const std::string& valueName)
{
    auto parts = splitKey(key);
    if (parts.empty()) return -1;
    return changeStore([&](json& root) {
        if (valueName.empty()) {
            std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
            json* parent = findNode(root, parentParts, false);
            if (!parent || !parent->contains("keys") || !(*parent)["keys"].contains(vr::lowerAscii(parts.back())))
                return false;
            (*parent)["keys"].erase(vr::lowerAscii(parts.back()));
        } else {
            json* node = findNode(root, parts, false);
            if (!node || !node->contains("values") || !(*node)["values"].contains(vr::lowerAscii(valueName)))
                return false;
            (*node)["values"].erase(vr::lowerAscii(valueName));
        }
        return true;
    });
}

namespace {
int listNames(const std::string& key, const char* member, Array<std::string>& names)
{
    auto parts = splitKey(key);
    if (parts.empty()) return -1;
    json root = load(registryFile());
    json* node = findNode(root, parts, false);
    if (!node) return -1;
    Array<std::string> out;
    if (node->contains(member) && (*node)[member].is_object()) {
        for (const auto& [k, v] : (*node)[member].items()) {
            if (std::string(member) == "keys") out.append(v.value("name", k));
            else out.append(v.is_array() && !v.empty() && v[0].is_string() ? v[0].get<std::string>() : k);
        }
    }
    names = std::move(out);
    return 1;
}
}  // namespace

int RegistryKeys(const std::string& key, Array<std::string>& names) { return listNames(key, "keys", names); }
int RegistryValues(const std::string& key, Array<std::string>& names) { return listNames(key, "values", names); }

}  // namespace vr
