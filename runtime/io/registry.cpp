// File-backed registry store: a tree of keys, each with values and subkeys, kept as JSON.
#include "runtime/io/registry.h"
#include "runtime/core/ascii.h"
#include "runtime/io/whole_file.h"

#include <cctype>
#include <cstdlib>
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
json load(bool* readable = nullptr)
{
    std::string text;
    const FileState state = readWholeFile(registryFile(), text);
    if (readable) *readable = state == FileState::Readable || state == FileState::Missing;
    if (state != FileState::Readable) return json::object();
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return json::object();
    return j;
}

bool save(const json& root) { return writeWholeFile(registryFile(), root.dump(1)); }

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
    json root = load();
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
    bool readable = true;
    json root = load(&readable);
    if (!readable) return -1;
    json* node = findNode(root, parts, true);
    if (!node) return -1;
    json& values = (*node)["values"];
    if (!values.is_object()) values = json::object();
    values[vr::lowerAscii(valueName)] = json::array({valueName, value});
    return save(root) ? 1 : -1;
}

int RegistryDelete(const std::string& key, const std::string& valueName)
{
    auto parts = splitKey(key);
    if (parts.empty()) return -1;
    bool readable = true;
    json root = load(&readable);
    if (!readable) return -1;
    if (valueName.empty()) {
        std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
        json* parent = findNode(root, parentParts, false);
        if (!parent || !parent->contains("keys") || !(*parent)["keys"].contains(vr::lowerAscii(parts.back()))) return -1;
        (*parent)["keys"].erase(vr::lowerAscii(parts.back()));
    } else {
        json* node = findNode(root, parts, false);
        if (!node || !node->contains("values") || !(*node)["values"].contains(vr::lowerAscii(valueName))) return -1;
        (*node)["values"].erase(vr::lowerAscii(valueName));
    }
    return save(root) ? 1 : -1;
}

namespace {
int listNames(const std::string& key, const char* member, Array<std::string>& names)
{
    auto parts = splitKey(key);
    if (parts.empty()) return -1;
    json root = load();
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
