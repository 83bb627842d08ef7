// Generated component libraries for the scanner's load tests: `windows` windows named w_gen_1 ... w_gen_N,
// each holding `objects` controls of four kinds, so that every window gives exactly `objects` template rows.
#pragma once

#include <string>

namespace scannertest {

inline std::string generatedWindowName(int i) { return "w_gen_" + std::to_string(i); }

inline std::string generatedLibrary(int windows, int objects)
{
    static const char* const kKinds[] = {"commandbutton", "singlelineedit", "statictext", "checkbox"};
    std::string out = R"J({ "format": "vrelmont-library", "version": 1, "entries": [)J";
    for (int w = 1; w <= windows; ++w) {
        out += std::string(w > 1 ? "," : "") + "\n  { \"kind\": \"window\", \"name\": \"" + generatedWindowName(w) +
               "\", \"ancestor\": \"window\", \"modified\": \"2024-01-02 03:04:05\", \"comment\": \"generated\", \"controls\": [";
        for (int o = 1; o <= objects; ++o)
            out += std::string(o > 1 ? "," : "") + " { \"name\": \"c_" + std::to_string(o) + "\", \"kind\": \"" + kKinds[o % 4] +
                   "\", \"text\": \"Object " + std::to_string(o) + "\" }";
        out += " ] }";
    }
    out += "\n] }";
    return out;
}

}  // namespace scannertest
