// The DataPane base services on a real datastore (n_cst_dssrv) and a real DataPane control (n_cst_dwsrv):
// object lists, header names, display text and typed values, typed assignment, Describe and Modify over
// many objects, content size and retrieval arguments, with names and values that hold quotes, tildes and
// expression text.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "dwservices/base/n_cst_dssrv.h"
#include "dwservices/base/n_cst_dwsrv.h"
#include "runtime/core/globals.h"
#include "runtime/datapane/data_source.h"
#include "runtime/datapane/datastore.h"
#include "runtime/datapane/view/datapane_control.h"

using vr::Ref;
using String = vr::types::String;
using Integer = vr::types::Integer;
using Long = vr::types::Long;
using Boolean = vr::types::Boolean;
using StringArray = vr::Array<String>;

namespace {

// Nullable values compare as text ("NULL" for NULL) so that a failure shows both sides.
template <class T>
std::string shown(const vr::Nullable<T>& v)
{
    // The null check comes first because the value is read without one below. The compile-time
    // branch is needed since std::to_string takes no string, so a plain if would not compile for
    // text. A null and the text "NULL" look the same here, so a test that must tell them apart
    // asks isNull directly.
    if (v.isNull()) return "NULL";
    if constexpr (std::is_same_v<T, std::string>) return *v;
    else return std::to_string(*v);
}
// These overloads let a plain literal or string be compared with a nullable value through the same
// macros.
inline std::string shown(const char* v) { return v; }
inline std::string shown(const std::string& v) { return v; }
template <class T>
std::vector<std::string> shown(const vr::Array<T>& a)
{
    // Each element goes through the overloads above, so arrays differ when their lengths differ,
    // and a null element shows as "NULL".
    std::vector<std::string> out;
    for (const auto& v : a) out.push_back(shown(v));
    return out;
}
// As macros, these report a failure at the line of the test that uses them.
#define EXPECT_SAME(a, b) EXPECT_EQ(shown(a), shown(b))
#define EXPECT_NOT_SAME(a, b) EXPECT_NE(shown(a), shown(b))

// The tests count on this definition: ten columns, two header texts and one computed field make 13
// objects. Hiding stamp and moment leaves eight visible columns, the sixth being kind. Adding,
// hiding or moving an object changes the expected counts, widths and positions below.
const char* kPane = R"dp(release 5; datapane(units=0)
header(height=100) detail(height=60) summary(height=20) footer(height=10)
table(column=(type=char(20) name=name dbname="emp.name") column=(type=number name=amount dbname="amount")
 column=(type=long name=qty dbname="qty") column=(type=decimal(2) name=price dbname="price")
 column=(type=date name=hired dbname="hired") column=(type=datetime name=stamp dbname="stamp")
 column=(type=char(1) name=kind dbname="kind" values="Alpha	a/Beta	b/") column=(type=char(10) name=phone dbname="phone")
 column=(type=ulong name=big dbname="big") column=(type=timestamp name=moment dbname="moment")
 arguments="ARG(NAME = ~"App~" TYPE = String) ARG(NAME = ~"win~" TYPE = string)")
text(name=name_t band=header text="Employee~r~nNAME" x=10 y=2 width=200 height=40)
text(name=amount_t band=header text="It's ~"big~" ~~money" x=220 y=2 width=100 height=40 tag="a!b")
column(name=name band=detail x=10 y=1 width=200 height=50)
column(name=amount band=detail x=220 y=1 width=100 height=50 format="#,##0.00")
column(name=qty band=detail x=330 y=1 width=60 height=50)
column(name=price band=detail x=400 y=1 width=60 height=50)
column(name=hired band=detail x=470 y=1 width=90 height=50 format="dd/mm/yyyy")
column(name=stamp band=detail x=570 y=1 width=90 height=50 visible=0)
column(name=kind band=detail x=670 y=1 width=60 height=50 edit.codetable=yes)
column(name=phone band=detail x=740 y=1 width=80 height=50 editmask.mask="!!!-###")
column(name=big band=detail x=830 y=1 width=80 height=50)
column(name=moment band=detail x=1010 y=1 width=90 height=50 visible=0)
compute(name=label band=detail expression="if(qty > 1, 'many', 'one')" x=920 y=1 width=80 height=50)
)dp";

// A control that keeps the columns whose drop-down rows it was asked to retrieve itself.
class dddw_host : public vr::DataPaneControl {
    // The class macro is paired with the VR_DEFINE at the end of the file, which has to stay
    // outside the unnamed namespace.
    VR_CLASS(dddw_host, vr::DataPaneControl)
public:
    std::vector<std::string> asked;
    VR_SCRIPT(int32_t, zeb_retrievedddw, (const String& column))
    {
        asked.push_back(*column);
        return 0;
    }
};

// A database that answers every retrieval with two rows of two texts, counting the retrievals.
class TwoRows : public vr::dp::DataSource {
public:
    int retrievals = 0;
    // The request is ignored, so the rows are the same whatever is asked. The values are built
    // anew for each row because the callback receives them by mutable reference and may change
    // them. A callback that returns false ends the rows early, and the retrieval still counts as
    // successful.
    bool retrieve(const vr::dp::RetrieveRequest&, const std::function<bool(std::vector<vr::Value>&)>& row,
                  vr::dp::DbError&) override
    {
        // Counted before any row is delivered, so a retrieval that the callback stops early is
        // counted too.
        ++retrievals;
        for (const char* code : {"a", "b"}) {
            std::vector<vr::Value> values{vr::Value(std::string(code)), vr::Value(std::string("Title ") + code)};
            if (!row(values)) break;
        }
        return true;
    }
};

class BaseServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset before anything is created, so settings from an earlier test do not reach this
        // one. The asserts below end the setup on failure, and GoogleTest then skips the test
        // body.
        vr::resetRuntime();
        ds = vr::create<vr::DataStore>();
        std::string error;
        ASSERT_EQ(ds->Create(kPane, error), 1) << error;
        // The tab-separated values follow the column order of the table: name, amount, qty, price,
        // hired, stamp, kind, phone, big, moment. Row 1 has a qty of 3 and row 2 a qty of 1, which
        // sends the computed label down both of its branches.
        ASSERT_EQ(ds->ImportString("Ann\t12.75\t3\t4.50\t2024-03-01\t2024-03-01 10:20:30\ta\tabc123\t4000000000\t2024-03-01 10:20:30\n"
                                   "Bob\t-3.9\t1\t1.25\t2023-12-31\t2023-12-31 23:59:59\tb\txyz789\t7\t2023-12-31 23:59:59\n"),
                  2);
        // Makes the imported values the original ones. The test that changes a name and then asks
        // for its original value depends on this.
        ASSERT_EQ(ds->ResetUpdate(), 1);
        srv = vr::create<n_cst_dssrv>();
        srv->of_setrequestor(ds);
    }
    void TearDown() override { vr::resetRuntime(); }

    Ref<vr::DataStore> ds;
    Ref<n_cst_dssrv> srv;
};

TEST_F(BaseServices, NewServiceAnswersItsDefaultsAndSettersRefuseBadValues)
{
    EXPECT_SAME(srv->of_getdefaultheadersuffix(), String("_t"));
    EXPECT_SAME(srv->of_getdisplayunits(), String("rows"));
    EXPECT_SAME(srv->of_getdisplayitem(), String("this row"));
    EXPECT_SAME(srv->of_getcolumnnamesource(), Integer(int16_t(0)));
    // A refused null leaves the earlier value in place, whereas an empty text is accepted and
    // stored for the display item.
    EXPECT_SAME(srv->of_setdisplayunits(vr::null), Integer(int16_t(-1)));
    EXPECT_SAME(srv->of_getdisplayunits(), String("rows"));
    EXPECT_SAME(srv->of_setdisplayitem(std::string()), Integer(int16_t(1)));
    EXPECT_SAME(srv->of_getdisplayitem(), String(std::string()));
    // The accepted sources run from 0 to 2, so -1 and 3 are the nearest values outside the range.
    for (int16_t bad : {-1, 3}) EXPECT_SAME(srv->of_setcolumnnamesource(bad), Integer(int16_t(-1)));
    EXPECT_SAME(srv->of_setcolumnnamesource(Integer(vr::null)), Integer(int16_t(-1)));
    EXPECT_SAME(srv->of_setcolumnnamesource(int16_t(2)), Integer(int16_t(1)));
    EXPECT_SAME(srv->of_getcolumnnamesource(), Integer(int16_t(2)));
    // The suffix, unlike the display units, may be set to null and reads back as null.
    EXPECT_SAME(srv->of_setdefaultheadersuffix(vr::null), Integer(int16_t(1)));
    EXPECT_TRUE(srv->of_getdefaultheadersuffix().isNull());
}

TEST_F(BaseServices, ListsObjectsByTypeBandAndVisibilityKeepingTheArrayTail)
{
    // Eleven entries are more than any call here fills. The first call writes eight and leaves
    // "x9" in place, so a caller must go by the returned count and not by the length of the array.
    StringArray list{String("x1"), String("x2"), String("x3"), String("x4"), String("x5"), String("x6"),
                     String("x7"), String("x8"), String("x9"), String("x10"), String("x11")};
    EXPECT_SAME(srv->of_getobjects(list, String("column"), String("*"), Boolean(true)), Integer(int16_t(8)));
    EXPECT_SAME(list.at(1), String("name"));
    EXPECT_SAME(list.at(6), String("kind")) << "stamp is invisible";
    EXPECT_SAME(list.at(9), String("x9")) << "entries past the count keep what they held";
    EXPECT_SAME(srv->of_getobjects(list, String("text"), String("header"), Boolean(false)), Integer(int16_t(2)));
    // A null band matches nothing, while "*" matches every band.
    EXPECT_SAME(srv->of_getobjects(list, String("column"), vr::null, Boolean(false)), Integer(int16_t(0)));
    StringArray all;
    // The form with only an array lists hidden objects too: ten columns, two texts and the
    // computed field give 13.
    EXPECT_SAME(srv->of_getobjects(all), Integer(int16_t(13)));

    auto empty = vr::create<vr::DataStore>();
    auto emptySrv = vr::create<n_cst_dssrv>();
    emptySrv->of_setrequestor(empty);
    StringArray none;
    EXPECT_SAME(emptySrv->of_getobjects(none), Integer(int16_t(0))) << "no objects is no nameless object";
}

TEST_F(BaseServices, HeaderNamesAreOneLineWordCappedAndStripQuotesAndTildes)
{
    // The header text holds a line break and capitals, "Employee" then "NAME". The break becomes
    // one space and each word is capitalised.
    EXPECT_SAME(srv->of_getheadername(String("name")), String("Employee Name"));
    EXPECT_SAME(srv->of_getheadername(String("amount")), String("Its Big Money"));
    // No text object named qty_t exists, so the name is built from the column name itself. The
    // next check shows the same for a name that is no column at all, with underscores turned into
    // spaces.
    EXPECT_SAME(srv->of_getheadername(String("qty")), String("Qty"));
    EXPECT_SAME(srv->of_getheadername(String("emp_last_name")), String("Emp Last Name"));
    srv->of_setdefaultheadersuffix(String("_x"));
    EXPECT_SAME(srv->of_getheadername(String("name")), String("Employee Name")) << "the one-argument form keeps _t";
    // A column name that is expression text is taken as text, never evaluated.
    EXPECT_SAME(srv->of_getheadername(String("a') + ('b")), String("A) + (B"));
}

TEST_F(BaseServices, DisplayTextFollowsTypeFormatMaskAndLookup)
{
    struct Case {
        long row;
        const char* column;
        int16_t buffer;
        const char* expected;
    };
    // Price has no format, so 4.50 shows as "4.5", while the amount format pads -3.9 to "-3.90".
    // The phone mask puts a dash after three characters, turning abc123 into "abc-123". An unknown
    // column, or a name with a quote in it, gives an empty text and no error.
    const Case cases[] = {
        {1, "name", 0, "Ann"},
        {1, "amount", 0, "12.75"},  // a number keeps its fraction before the format
        {2, "amount", 0, "-3.90"},
        {1, "qty", 0, "3"},
        {1, "price", 0, "4.5"},
        {1, "hired", 0, "01/03/2024"},
        {1, "stamp", 0, "2024-03-01 10:20:30"},
        {1, "kind", 0, "Alpha"},  // a code table shows its display text
        {1, "phone", 0, "abc-123"},
        {1, "big", 0, "4000000000"},
        {2, "moment", 0, "23:59:59"},  // a timestamp shows the time of its date and time
        {1, "label", 0, "many"},
        {2, "label", 0, "one"},
        {1, "nosuch", 0, ""},
        {1, "a'b", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_SAME(srv->of_getitem(Long(int32_t(c.row)), String(c.column), Integer(c.buffer), Boolean(false)),
                  String(c.expected));
    }
    // Columns can also be given by number, counted from 1 in table order, so 1 is name.
    EXPECT_SAME(srv->of_getitem(Long(1), Integer(int16_t(1))), String("Ann"));
    ASSERT_EQ(ds->SetItem(1, "name", vr::Value("changed")), 1);
    // The last argument asks for the original value, which is still "Ann" after the current one
    // became "changed".
    EXPECT_SAME(srv->of_getitem(Long(1), String("name"), Integer(int16_t(0)), Boolean(true)), String("Ann"));
}

TEST_F(BaseServices, DisplayTextFollowsAChangedDefinitionAndANewRequestor)
{
    // These first reads matter: anything the service remembers about the columns is in place
    // before the definition changes, so an outdated format, code table or mask would show in the
    // checks that follow.
    EXPECT_SAME(srv->of_getitem(Long(1), String("hired")), String("01/03/2024"));
    EXPECT_SAME(srv->of_getitem(Long(1), String("kind")), String("Alpha"));
    EXPECT_SAME(srv->of_getitem(Long(1), String("phone")), String("abc-123"));
    ASSERT_EQ(ds->Modify("hired.format='yyyy' kind.edit.codetable=no phone.editmask.mask='###-!!!'"), "");
    EXPECT_SAME(srv->of_getitem(Long(1), String("hired")), String("2024"));
    EXPECT_SAME(srv->of_getitem(Long(1), String("kind")), String("a"));
    // The new mask has its dash in the same place, so the text looks unchanged. The next mask
    // moves the dash after the second character and gives "ab-c123", which proves that the mask is
    // read again.
    EXPECT_SAME(srv->of_getitem(Long(1), String("phone")), String("abc-123"));
    ASSERT_EQ(ds->Modify("phone.editmask.mask='!!-!!!!'"), "");
    EXPECT_SAME(srv->of_getitem(Long(1), String("phone")), String("ab-c123"));

    // Another store whose "hired" is text: the new requestor's columns are read afresh.
    auto other = vr::create<vr::DataStore>();
    ASSERT_EQ(other->Create(R"dp(release 5; datapane(units=0) detail(height=60)
table(column=(type=char(10) name=hired dbname="hired"))
column(name=hired band=detail x=10 y=1 width=200 height=50))dp"), 1);
    ASSERT_EQ(other->ImportString("soon\n"), 1);
    srv->of_setrequestor(other);
    EXPECT_SAME(srv->of_getitem(Long(1), String("hired")), String("soon"));
    // Going back to the first store must bring back its date column, with the format as changed
    // above and not the original one.
    srv->of_setrequestor(ds);
    EXPECT_SAME(srv->of_getitem(Long(1), String("hired")), String("2024"));
}

TEST_F(BaseServices, AComputedExpressionWithQuotesIsEvaluatedWhole)
{
    // The expression holds apostrophes: it reaches the engine escaped and evaluates as written.
    EXPECT_EQ(srv->of_getitemany(Long(1), String("label")).toString(), "many");
    // Inside the expression a tilde escapes the next character, so ~' is an apostrophe and ~~ a
    // single tilde. For row 2 the result is "it's ~ Bob".
    EXPECT_SAME(srv->of_modify(String("expression"), String("'it~'s ~~ ' + name"), String("label")), String(""));
    EXPECT_SAME(srv->of_getitem(Long(2), String("label")), String("it's ~ Bob"));
}

TEST_F(BaseServices, AssignsFromTextByColumnType)
{
    struct Case {
        const char* column;
        const char* text;
        const char* shown;
    };
    // For number columns the currency sign and commas are dropped, parentheses negate, and a
    // percent sign divides by 100: "($1,234.50)" becomes -1234.5 and "12.5%" becomes 0.125. A
    // whole-number column cuts toward zero, so "150%" is 1.5 and stored as 1, and "-150%" as -1.
    // The name column keeps "$5 (net)" as typed. The value for big is above the signed 32-bit
    // limit of 2147483647.
    const Case cases[] = {
        {"price", "($1,234.50)", "-1234.5"}, {"price", "12.5%", "0.125"},   {"qty", "1,500", "1500"},
        {"qty", "(250)", "-250"},            {"qty", "150%", "1"},          {"qty", "-150%", "-1"},
        {"amount", "12.5", "12.50"},         {"amount", "50%", "0.50"},     {"name", "$5 (net)", "$5 (net)"},
        {"hired", "2020-02-29", "29/02/2020"}, {"stamp", "2021-05-06 07:08:09", "2021-05-06 07:08:09"},
        {"big", "3,000,000,000", "3000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        EXPECT_SAME(srv->of_setitem(Long(1), String(c.column), String(c.text)), Integer(int16_t(1)));
        // The result is read back as display text, so the expected value carries the column's
        // format: 12.5 in amount reads "12.50".
        EXPECT_SAME(srv->of_getitem(Long(1), String(c.column)), String(c.shown));
    }
    // A null text is a valid assignment that empties the field, and not a failure.
    EXPECT_SAME(srv->of_setitem(Long(1), String("qty"), vr::null), Integer(int16_t(1)));
    EXPECT_TRUE(ds->GetItemNumber(1, "qty").isNull());
    // Nothing can be assigned to a computed field or to a name that is no column, and both return
    // 0.
    EXPECT_SAME(srv->of_setitem(Long(1), String("label"), String("x")), Integer(int16_t(0)));
    EXPECT_SAME(srv->of_setitem(Long(1), String("name~\" x"), String("x")), Integer(int16_t(0)));
    // Quotes and tildes in an assigned value are data and must be stored unchanged.
    EXPECT_SAME(srv->of_setitem(Long(1), Integer(int16_t(1)), String("O'Brien ~\"")), Integer(int16_t(1)));
    EXPECT_EQ(ds->GetItemString(1, "name").value(), "O'Brien ~\"");
}

TEST_F(BaseServices, TypedValuesComeBackInTheColumnsType)
{
    EXPECT_EQ(srv->of_getitemany(Long(1), String("amount")).type(), vr::ValueType::Double);
    EXPECT_DOUBLE_EQ(srv->of_getitemany(Long(1), String("amount")).toDouble(), 12.75);
    EXPECT_EQ(srv->of_getitemany(Long(1), String("hired")).type(), vr::ValueType::Date);
    EXPECT_EQ(srv->of_getitemany(Long(1), Integer(int16_t(1))).toString(), "Ann");
    // Column numbers start at 1, so 0 gives null like an unknown name does, without an exception.
    EXPECT_TRUE(srv->of_getitemany(Long(1), Integer(int16_t(0))).isNull());
    EXPECT_TRUE(srv->of_getitemany(Long(1), String("nosuch")).isNull());
}

TEST_F(BaseServices, ModifySetsManyObjectsAtOnceAndEscapesValues)
{
    // The last argument limits the change to visible columns, which is why the hidden stamp stays
    // unprotected.
    EXPECT_SAME(srv->of_modify(String("protect"), String("1"), String("column"), String("*"), Boolean(true)), String(""));
    EXPECT_EQ(ds->Describe("name.protect"), "1");
    EXPECT_EQ(ds->Describe("stamp.protect"), "0") << "an invisible column is left out";
    // A value with quotes, tildes and statement text is one value, not more statements.
    const std::string tricky = "x' name.visible=0 y~'\" ~~";
    // The value closes a quote and goes on with what reads like a second statement. If it were not
    // escaped, name would be hidden, so both the stored tag and the visibility of name are
    // checked.
    EXPECT_SAME(srv->of_modify(String("tag"), String(tricky), String("column"), String("*"), Boolean(false)), String(""));
    EXPECT_EQ(ds->Describe("qty.tag"), tricky);
    EXPECT_EQ(ds->Describe("name.visible"), "1");
    EXPECT_SAME(srv->of_modify(String("tag"), String("plain"), String("name")), String(""));
    EXPECT_EQ(ds->Describe("name.tag"), "plain");
    // An object or attribute name cannot be escaped as a value can, so one that holds more than a
    // single name is refused with an error text. The visibility check after it shows that nothing
    // was applied.
    EXPECT_NOT_SAME(srv->of_modify(String("tag"), String("v"), String("name.visible=0 x")), String(""));
    EXPECT_NOT_SAME(srv->of_modify(String("tag x=1"), String("v"), String("name")), String(""));
    EXPECT_EQ(ds->Describe("name.visible"), "1");
}

TEST_F(BaseServices, DescribeFillsRecordsAndReportsEveryFailedField)
{
    // The same array is used for all three calls, and each call overwrites the records from the
    // first one on.
    vr::Array<Ref<n_cst_dwobjectattrib>> records;
    EXPECT_SAME(srv->of_describe(records, String("Width"), String("amount")), Integer(int16_t(1)));
    ASSERT_EQ(records.upperBound(), 1);
    EXPECT_SAME(records.at(1)->is_column, String("amount"));
    EXPECT_SAME(records.at(1)->is_datatype, String("number"));
    EXPECT_SAME(records.at(1)->is_value, String("100"));

    // One failed field makes the whole call return -1, yet the records are still filled, with an
    // error text in each failed field. Text objects have no column type, so the data type fails
    // here while the object name is right.
    EXPECT_SAME(srv->of_describe(records, String("Tag"), String("text"), String("header"), Boolean(false)),
              Integer(int16_t(-1)));
    EXPECT_SAME(records.at(1)->is_column, String("name_t"));
    EXPECT_SAME(records.at(1)->is_datatype, String("Error describing ColType attribute of Column #1"));
    EXPECT_SAME(records.at(2)->is_value, String("Error describing Tag attribute of Column #2")) << "the tag holds !";

    // When one object is asked for by name, the error text carries that name in place of a column
    // number.
    EXPECT_SAME(srv->of_describe(records, String("Width"), String("nosuch")), Integer(int16_t(-1)));
    EXPECT_SAME(records.at(1)->is_column, String("nosuch"));
    EXPECT_SAME(records.at(1)->is_value, String("Error describing Width attribute of nosuch"));
}

TEST_F(BaseServices, MeasuresContentAndListsRetrievalArguments)
{
    // The height is the header, summary and footer plus one detail band for each row: 100 + 20 +
    // 10 + 2 * 60 = 250. After the reset no detail band counts, which leaves 130.
    EXPECT_SAME(srv->of_getheight(), Long(100 + 20 + 10 + 2 * 60));
    ds->Reset();
    EXPECT_SAME(srv->of_getheight(), Long(130));
    // The width is the right edge of the furthest visible object, here label at 920 + 80 = 1000.
    // The hidden moment would reach 1010 + 90 = 1100.
    EXPECT_SAME(srv->of_getwidth(), Long(1000)) << "the invisible stamp does not count";

    // Three old entries go in and exactly two come out, so this call replaces the array, unlike
    // the object list, which keeps its tail. Names and types come back in lower case whatever the
    // definition holds.
    StringArray names{String("old"), String("old"), String("old")};
    StringArray types;
    EXPECT_SAME(srv->of_dwarguments(names, types), Integer(int16_t(2)));
    EXPECT_SAME(names, (StringArray{String("app"), String("win")}));
    EXPECT_SAME(types, (StringArray{String("string"), String("string")}));

    StringArray n2, t2;
    // Each text stops in the middle of a clause. The parser has to reach the end and return a
    // count, without failing or looping.
    for (const char* syntax : {"arg(", "arg(name", "arg( name = x type", "table(arg(arg(arg(("}) {
        SCOPED_TRACE(syntax);
        EXPECT_GE(PaneServiceCore::parseArguments(syntax, n2, t2), 0) << "a broken clause ends the list";
    }
    // Without a requestor the arguments call answers -1 and empties the names, so no old entry can
    // be mistaken for a result.
    auto none = vr::create<n_cst_dssrv>();
    names = StringArray{String("old")};
    EXPECT_SAME(none->of_dwarguments(names, types), Integer(int16_t(-1)));
    EXPECT_EQ(names.upperBound(), 0);
}

TEST_F(BaseServices, TheControlsServiceBehavesAsTheDatastoresAndRefreshesDropDowns)
{
    auto dw = vr::create<vr::DataPaneControl>();
    ASSERT_EQ(dw->Create(kPane), 1);
    // One row of nine values, with the last column, moment, left out. The columns compared below
    // match those of row 1 in the datastore.
    ASSERT_EQ(dw->ImportString("Ann\t12.75\t3\t4.50\t2024-03-01\t2024-03-01 10:20:30\ta\tabc123\t1\n"), 1);
    auto dwsrv = vr::create<n_cst_dwsrv>();
    dwsrv->of_setrequestor(dw);
    // These five cover the ways display text is made: number format, date format, code table, edit
    // mask and computed expression.
    for (const char* column : {"amount", "hired", "kind", "phone", "label"})
        EXPECT_SAME(dwsrv->of_getitem(Long(1), String(column)), srv->of_getitem(Long(1), String(column))) << column;
    EXPECT_SAME(dwsrv->of_getheadername(String("amount")), String("Its Big Money"));
    EXPECT_SAME(dwsrv->of_refreshdddws(), Integer(int16_t(0))) << "no drop-down DataPane column";

    vr::destroy(dw);

    auto unset = vr::create<n_cst_dwsrv>();
    EXPECT_THROW(unset->of_getheight(), vr::RuntimeError) << "no requestor is the null-object error";
}

TEST_F(BaseServices, RefreshingDropDownsRetrievesChildrenOrAsksTheControlForThoseWithArguments)
{
    // A printf template whose single %s takes the optional arguments clause. Any other percent
    // sign added to this text would have to be doubled.
    const char* child = R"dp(release 5; datapane(units=0) detail(height=60)
table(column=(type=char(10) name=code dbname="code") column=(type=char(20) name=title dbname="title")
 retrieve="SELECT code, title FROM lists" %s)
column(name=code band=detail x=10 y=1 width=100 height=50)
column(name=title band=detail x=120 y=1 width=200 height=50))dp";
    // Gives the child definitions by name: d_dept without arguments, d_region with one. Any other
    // name has no definition, so the column gone names a child that cannot be loaded.
    vr::PaneFunctions::setSyntaxProvider([child](const std::string& name) -> std::optional<std::string> {
        char text[1024];
        if (name == "d_dept") std::snprintf(text, sizeof text, child, "");
        else if (name == "d_region") std::snprintf(text, sizeof text, child, R"a(arguments="ARG(NAME = ~"country~" TYPE = String)")a");
        else return std::nullopt;
        return std::string(text);
    });
    auto dw = vr::create<dddw_host>();
    ASSERT_EQ(dw->Create(R"dp(release 5; datapane(units=0) detail(height=60)
table(column=(type=char(10) name=name dbname="name") column=(type=char(10) name=dept dbname="dept")
 column=(type=char(10) name=region dbname="region") column=(type=char(10) name=gone dbname="gone"))
column(name=name band=detail x=10 y=1 width=100 height=50)
column(name=dept band=detail x=120 y=1 width=100 height=50 dddw.name=d_dept dddw.datacolumn=code dddw.displaycolumn=title)
column(name=region band=detail x=230 y=1 width=100 height=50 dddw.name=d_region dddw.datacolumn=code dddw.displaycolumn=title)
column(name=gone band=detail x=340 y=1 width=100 height=50 dddw.name=d_missing dddw.datacolumn=code dddw.displaycolumn=title))dp"),
              1);
    Ref<vr::DataPaneChild> dept;
    ASSERT_EQ(dw->GetChild("dept", dept), 1);
    auto database = std::make_shared<TwoRows>();
    // Only the dept child gets this data source, so the retrieval count tells exactly how often
    // that child was retrieved.
    dept->setDatabase(database, nullptr);
    auto dwsrv = vr::create<n_cst_dwsrv>();
    dwsrv->of_setrequestor(dw);

    // The count covers dept, region and also gone, whose definition is missing. The name column
    // has no drop-down and is not counted.
    EXPECT_SAME(dwsrv->of_refreshdddws(), Integer(int16_t(3))) << "every drop-down column counts";
    EXPECT_EQ(database->retrievals, 1);
    EXPECT_EQ(dept->RowCount(), 2) << "a child without arguments retrieves itself";
    EXPECT_EQ(dw->asked, std::vector<std::string>{"region"}) << "a child with arguments is left to the control";
    // A second refresh raises the retrievals to 2 while the child still holds 2 rows. Appended
    // rows would have made it 4.
    EXPECT_SAME(dwsrv->of_refreshdddws(), Integer(int16_t(3)));
    EXPECT_EQ(database->retrievals, 2);
    EXPECT_EQ(dept->RowCount(), 2) << "the rows are retrieved afresh, not added";
    vr::destroy(dw);
    // The provider is shared by the whole program, so it is cleared here to keep these definitions
    // out of later tests.
    vr::PaneFunctions::setSyntaxProvider({});
}

}  // namespace

VR_DEFINE(dddw_host)
