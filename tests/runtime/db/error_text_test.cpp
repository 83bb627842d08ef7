// A database's message as a person who may not see every value of the row may read it: the details that
// quote the failing row's or a key's values go, with all that follows them; the rest stays as it came.
#include <gtest/gtest.h>

#include "runtime/db/error_text.h"

namespace vr::db {
namespace {

TEST(ErrorText, TheDetailsThatQuoteValuesGoAndTheRestStays)
{
    const std::string check = "SQLSTATE = 23514\r\nnew row for relation \"staff\" violates check constraint \"staff_name_check\"";
    const std::string unique = "SQLSTATE = 23505\r\nduplicate key value violates unique constraint \"staff_name_secret_key\"";
    struct Case {
        const char* what;
        std::string text, shown;
    } cases[] = {
        {"a failing row", check + "\nDETAIL:  Failing row contains (2, BAD, 5200, s-two, b2).", check},
        {"a key", unique + "\nDETAIL:  Key (name, secret)=(Moss, s-two) already exists.", unique},
        {"a referenced key", "SQLSTATE = 23503\r\nupdate or delete on table \"staff\" violates foreign key constraint "
                             "\"pay_staff_fkey\" on table \"pay\"\nDETAIL:  Key (id)=(2) is still referenced from table \"pay\".",
         "SQLSTATE = 23503\r\nupdate or delete on table \"staff\" violates foreign key constraint \"pay_staff_fkey\" on table \"pay\""},
        // A value may hold line breaks and words that look like the message's own parts.
        {"a value over lines", check + "\nDETAIL:  Failing row contains (2, BAD, 5200, s\nHINT:  two\nCONTEXT:  x, b2).", check},
        {"a hint after the detail", check + "\nDETAIL:  Failing row contains (2, BAD, 5200, s-two, b2).\nHINT:  Check it.", check},
        {"line breaks of two bytes", check + "\r\nDETAIL:  Failing row contains (2, BAD, 5200, s-two, b2).", check},
        {"a detail that quotes no value", "SQLSTATE = 55006\r\ndatabase \"x\" is being accessed by other users\nDETAIL:  There is 1 other session using the database.",
         "SQLSTATE = 55006\r\ndatabase \"x\" is being accessed by other users\nDETAIL:  There is 1 other session using the database."},
        {"no detail", check, check},
        {"SQLite's words", "CHECK constraint failed: name <> 'BAD'", "CHECK constraint failed: name <> 'BAD'"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withoutQuotedValues(c.text), c.shown);
    }
}

}  // namespace
}  // namespace vr::db
