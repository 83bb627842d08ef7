// What the file and platform factories share: the run-time check of the application manager and the
// environment's 16-bit flag that chooses the variant.
#pragma once

namespace services_detail {

// TRUE when the 16-bit variant is to be made. The flag is the environment record's, which the application
// manager's environment object reports; without a valid manager the null-object-reference error is raised.
bool win16Wanted();

}  // namespace services_detail
