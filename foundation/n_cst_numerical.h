// The numerical service: single bits, bitwise AND, OR, exclusive OR and NOT of 32-bit two's-complement
// values, and base-2 text. Bit 1 is the least significant bit, bit 32 the sign bit. A stateless value; a
// NULL argument answers NULL.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/nullable.h"
#include "runtime/core/object.h"

class zeb_n_cst_numerical : public vr::NonVisualObject {
    VR_CLASS(zeb_n_cst_numerical, vr::NonVisualObject)
public:
    // A value: copies are independent ready instances (the service keeps no state to copy).
    zeb_n_cst_numerical() = default;
    zeb_n_cst_numerical(const zeb_n_cst_numerical&) : vr::NonVisualObject() {}
    zeb_n_cst_numerical& operator=(const zeb_n_cst_numerical&) { return *this; }

    // Whether bit ai_bit is set: floor(al_decimal / 2^(ai_bit-1)) is odd. Bit 0 is never set; bits above
    // 32 repeat the sign bit.
    VR_FUNC(Boolean, of_getbit, (const Long& al_decimal, const UInt& ai_bit));
    // Base-2 text of a value of 0 or more, without leading zeros; NULL for a negative value.
    VR_FUNC(String, of_binary, (const Long& al_decimal));
    // Value of a base-2 text; NULL for "", -1 at the first character other than "0" and "1". 32 digits
    // read as a two's-complement pattern; longer texts keep their low 32 bits.
    VR_FUNC(Long, of_decimal, (const String& as_binary));
    VR_FUNC(Long, of_bitwiseand, (const Long& al_value1, const Long& al_value2));
    VR_FUNC(Long, of_bitwiseor, (const Long& al_value1, const Long& al_value2));
    VR_FUNC(Long, of_bitwisexor, (const Long& al_value1, const Long& al_value2));
    VR_FUNC(Long, of_bitwisenot, (const Long& al_value));

private:
    // The 32 bits of a value as this object's of_getbit reads them.
    uint32_t bitsOf(int32_t value);
};

VR_LAYER(zev_n_cst_numerical, zeb_n_cst_numerical);
VR_LAYER(n_cst_numerical, zev_n_cst_numerical);
