// The string service: splitting, tokens, backward search, replacement, counting, keyword=value lists,
// trimming, padding, case and character classes. A stateless value: declaring a variable gives a ready
// service. Every operation answers NULL for a NULL argument (arrays are never tested), except of_isempty
// (TRUE for NULL) and of_arraytostring (-1 for a NULL delimiter). Short overloads call the full form
// through virtual dispatch, so a descendant that overrides the full form changes every form.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/array.h"
#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_string : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_string, vr::NonVisualObject)
public:
    // A value: copies are independent ready instances (the service keeps no state to copy).
    zeb_n_cst_string() = default;
    zeb_n_cst_string(const zeb_n_cst_string&) : vr::NonVisualObject() {}
    zeb_n_cst_string& operator=(const zeb_n_cst_string&) { return *this; }

    // Splits at every occurrence of the delimiter (case-insensitive) into elements 1..n; answers n, or 0
    // for a source that is empty or blanks only. Elements beyond n keep their values.
    VR_FUNC(Long, of_parsetoarray, (const String& as_source, const String& as_delimiter,
                                    vr::Array<std::string>& as_array));
    // The text before the first separator; removes it and the separator from the source.
    VR_FUNC(String, of_gettoken, (String& as_source, const String& as_separator));
    VR_FUNC(String, of_padleft, (const String& as_source, const Long& al_length));
    VR_FUNC(String, of_padright, (const String& as_source, const Long& al_length));
    VR_FUNC(Boolean, of_islower, (const String& as_source));
    VR_FUNC(Boolean, of_isupper, (const String& as_source));
    VR_FUNC(Boolean, of_iswhitespace, (const String& as_source));
    VR_FUNC(Boolean, of_isalpha, (const String& as_source));
    VR_FUNC(Boolean, of_isalphanum, (const String& as_source));
    VR_FUNC(String, of_quote, (const String& as_source));
    VR_FUNC(Boolean, of_isspace, (const String& as_source));
    VR_FUNC(Boolean, of_ispunctuation, (const String& as_source));
    // Position of the last occurrence beginning at or before al_start (0: the end of the text).
    VR_FUNC(Long, of_lastpos, (const String& as_source, const String& as_target, const Long& al_start));
    VR_FUNC(Long, of_lastpos, (const String& as_source, const String& as_target));
    VR_FUNC(String, of_globalreplace, (const String& as_source, const String& as_old, const String& as_new,
                                       const Boolean& ab_ignorecase));
    VR_FUNC(String, of_globalreplace, (const String& as_source, const String& as_old, const String& as_new));
    VR_FUNC(Long, of_countoccurrences, (const String& as_source, const String& as_target));
    VR_FUNC(Long, of_countoccurrences, (const String& as_source, const String& as_target,
                                        const Boolean& ab_ignorecase));
    VR_FUNC(String, of_righttrim, (const String& as_source));
    VR_FUNC(String, of_lefttrim, (const String& as_source));
    VR_FUNC(String, of_lefttrim, (const String& as_source, const Boolean& ab_remove_spaces));
    VR_FUNC(String, of_lefttrim, (const String& as_source, const Boolean& ab_remove_spaces,
                                  const Boolean& ab_remove_nonprint));
    VR_FUNC(String, of_righttrim, (const String& as_source, const Boolean& ab_remove_spaces));
    VR_FUNC(String, of_righttrim, (const String& as_source, const Boolean& ab_remove_spaces,
                                   const Boolean& ab_remove_nonprint));
    VR_FUNC(String, of_trim, (const String& as_source));
    VR_FUNC(String, of_trim, (const String& as_source, const Boolean& ab_remove_spaces));
    VR_FUNC(String, of_trim, (const String& as_source, const Boolean& ab_remove_spaces,
                              const Boolean& ab_remove_nonprint));
    // The value of the first occurrence of the keyword that is followed by "="; "" when there is none.
    VR_FUNC(String, of_getkeyvalue, (const String& as_source, const String& as_keyword, const String& as_separator));
    // Sets every occurrence followed by "="; 1 when one was set, -1 (source unchanged) when none.
    VR_FUNC(Integer, of_setkeyvalue, (String& as_source, const String& as_keyword, const String& as_keyvalue,
                                      const String& as_separator));
    VR_FUNC(String, of_wordcap, (const String& as_source));
    VR_FUNC(String, of_removenonprint, (const String& as_source));
    VR_FUNC(Boolean, of_isempty, (const String& as_source));
    VR_FUNC(Boolean, of_isprintable, (const String& as_source));
    VR_FUNC(Boolean, of_isformat, (const String& as_source));
    VR_FUNC(String, of_removewhitespace, (const String& as_source));
    VR_FUNC(Boolean, of_iscomparisonoperator, (const String& as_source));
    VR_FUNC(Boolean, of_isarithmeticoperator, (const String& as_source));
    // Joins the elements that are neither NULL nor empty; 1, or -1 (target untouched) for a NULL
    // delimiter or an array without elements.
    VR_FUNC(Long, of_arraytostring, (const vr::Array<String>& as_source, const String& as_delimiter,
                                     String& as_ref_string));

    // The by-reference operations for text variables that cannot be NULL; they run the forms above.
    String of_gettoken(std::string& as_source, const String& as_separator);
    Integer of_setkeyvalue(std::string& as_source, const String& as_keyword, const String& as_keyvalue,
                           const String& as_separator);
    Long of_arraytostring(const vr::Array<std::string>& as_source, const String& as_delimiter, String& as_ref_string);
    Long of_arraytostring(const vr::Array<std::string>& as_source, const String& as_delimiter, std::string& as_ref_string);
};

VR_LAYER(zev_n_cst_string, zeb_n_cst_string);
VR_LAYER(n_cst_string, zev_n_cst_string);
