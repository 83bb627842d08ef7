// The list-selection service and its dialog: the three ways of making the list (object name, source text,
// one SELECT through a connected transaction, and nothing else run as SQL), rows as data, the values handed
// back by return columns after a click and OK, Cancel and the close box, and the list's size limits.
#include <gtest/gtest.h>

#include "dwservices/selection/n_cst_selection.h"
#include "dwservices/selection/selection_row.h"
#include "dwservices/selection/w_selection.h"
#include "tests/dwservices/row_services_fixture.h"

namespace {

using String = vr::types::String;
using StringArray = vr::Array<String>;
using AnyArray = vr::Array<vr::Value>;
using ObjectArray = vr::Array<vr::Ref<vr::Object>>;

// A row handed over as data: a code and a text.
class sel_pair : public vr::NonVisualObject, public selection_row {
    // VR_DEFINE(sel_pair) at the end is the other half of this declaration.
    VR_CLASS(sel_pair, vr::NonVisualObject)
public:
    std::string code, text;
    // The order matches the columns of pairSource: code first, then text.
    std::vector<vr::Value> selectionValues() const override { return {vr::Value(code), vr::Value(text)}; }
};

// The text column starts 20 to the right of the code column and is 300 wide, so the content ends
// at codeWidth + 320. The size test derives its expected widths from this.
std::string pairSource(int codeWidth = 300, int detailHeight = 80)
{
    // The text must begin with the seven letters of "release", because one case cuts them off and
    // puts a mixed-case spelling in their place.
    return "release 5; datapane(units=0) header(height=80) detail(height=" + std::to_string(detailHeight) +
           ") table(column=(type=char(10) name=code dbname=\"code\") column=(type=char(30) name=text dbname=\"text\"))"
           "text(name=code_t band=header text=\"Code\" x=10 y=8 width=300 height=64)"
           "column(name=code band=detail x=10 y=8 width=" +
           std::to_string(codeWidth) + " height=64) column(name=text band=detail x=" + std::to_string(codeWidth + 20) +
           " y=8 width=300 height=64)";
}

class Selection : public RowServicesFixture {
protected:
    // Builds n objects, "c1" with "text 1" and so on, in an array that counts from 1. Each one is
    // also noted in owned, so that TearDown can destroy it after the dialog has finished with it.
    ObjectArray rows(int n)
    {
        ObjectArray out;
        for (int i = 1; i <= n; ++i) {
            vr::Ref<sel_pair> p = vr::create<sel_pair>();
            p->code = "c" + std::to_string(i);
            p->text = "text " + std::to_string(i);
            out[i] = p;
            owned.push_back(p);
        }
        return out;
    }
    // Drives the dialog with `drive` while the service's call runs.
    void expectDialog(std::function<void(w_selection&)> drive)
    {
        // This has to be called before the service opens the dialog, once for each opening. The
        // function is captured by value and so outlives this call, but what it captured by
        // reference must live until the dialog closes. The cast to a reference throws if another
        // kind of window turns up. The function must also close the dialog, since the service's
        // call returns its answer only afterwards.
        vr::responder().answerResponseWindow([drive](vr::Window& w) { drive(dynamic_cast<w_selection&>(w)); }, "w_selection");
    }
    void TearDown() override
    {
        // The row objects go first, before the base fixture takes down its own state.
        for (auto& o : owned) vr::destroy(o);
        RowServicesFixture::TearDown();
    }
    std::vector<vr::Ref<vr::Object>> owned;
    n_cst_selection service;
};

TEST_F(Selection, TheRequestChoosesHowTheListIsMade)
{
    vr::Ref<n_tr> none;
    // Both transactions are named variables of one type, so the conditional expression further
    // down yields an lvalue, which can also bind to a reference parameter.
    vr::Ref<n_tr> connected = tr;
    struct Case {
        const char* what;
        std::string dataobject;
        bool withTransaction;
        bool withData;
        int rows;
        const char* sort;
    };
    // In the first entry substr(7) removes "release" and leaves " 5; ...", so only the case of the
    // keyword changes. Its three rows come from the data array, while the five of other entries
    // are the people in the table. The two entries containing a delete expect no rows, and the
    // table is checked again after the loop.
    const Case cases[] = {
        {"source text in any case, rows as data", "ReLeAsE" + pairSource().substr(7), false, true, 3, ""},
        {"a SELECT in any case through the transaction", "SeLeCt name, city FROM people", true, false, 5, "#1 A"},
        {"a SELECT without a transaction makes nothing", "select name from people", false, false, 0, ""},
        {"an object name retrieved through the transaction", "d_people", true, false, 5, ""},
        {"an object name without a transaction shows no rows", "d_people", false, false, 0, ""},
        {"an empty name", "", false, false, 0, ""},
        {"two statements are never run", "select name from people; delete from people", true, false, 0, ""},
        {"a statement that is not a SELECT is only a name", "delete from people", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectDialog([&c](w_selection& w) {
            EXPECT_EQ(w.dw_1->RowCount(), c.rows);
            if (c.rows > 0) {
                // An empty expected sort is found in any string, so only the SELECT entry really
                // demands a sort, ascending on its first column.
                EXPECT_NE(w.dw_1->Describe("DataPane.Table.Sort").find(c.sort), std::string::npos)
                    << w.dw_1->Describe("DataPane.Table.Sort");
            }
            EXPECT_FALSE(w.cb_ok->enabled());
            if (c.rows > 0) {
                // The inner call asks for the name of the first column and the outer one for that
                // column's protect setting. This works for all the panes here, although their
                // first columns have different names.
                EXPECT_EQ(w.dw_1->Describe(w.dw_1->Describe("#1.name") + ".protect"), "1") << "read-only";
            }
            ASSERT_TRUE(vr::uitest::click(*w.cb_cancel));
        });
        AnyArray values;
        // The array starts with one value, so an upper bound of 0 afterwards shows that the call
        // emptied it.
        values[1] = vr::Value("stale");
        ObjectArray data = c.withData ? rows(3) : ObjectArray();
        StringArray none_cols;
        // The cases with data use the form taking rows, return columns and a title; the others use
        // the form taking a transaction, which is null when the case has none.
        int16_t answer = c.withData ? *service.of_open(c.dataobject, values, data, none_cols, std::string("T"))
                                    : *service.of_open(c.dataobject, values, c.withTransaction ? connected : none);
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(values.upperBound(), 0) << "cancelled: nothing comes back";
    }
    // Had one of the delete statements been run, people would be absent from this list.
    EXPECT_EQ(tableRows(), "1 Ann;2 Bob;3 Cy;4 Dee;5 Eve;") << "no statement but the one SELECT ran";
}

TEST_F(Selection, OkHandsBackTheClickedRowsReturnColumnsInOrder)
{
    struct Case {
        StringArray columns;
        std::vector<std::string> values;
    };
    StringArray two;
    two[1] = std::string("city");
    two[2] = std::string("id");
    // With no return columns named, one value comes back, the name of the clicked row. With city
    // and id named, the values follow the order of the request, not that of the SELECT, where name
    // comes first.
    const Case cases[] = {{StringArray(), {"Cy"}}, {two, {"Lima", "3"}}};
    for (const Case& c : cases) {
        expectDialog([this](w_selection& w) {
            EXPECT_EQ(*w.title(), "People");
            EXPECT_FALSE(w.cb_ok->enabled());
            clickPaneAt(*w.dw_1, QPoint(20, 8)) ;  // the header: no selection
            EXPECT_FALSE(w.cb_ok->enabled());
            // Row 3 holds Cy from Lima with id 3, which both entries expect. This click is also
            // what enables OK.
            clickPaneAt(*w.dw_1, rowPointOf(*w.dw_1, 3));
            EXPECT_TRUE(w.cb_ok->enabled());
            // The old picture is deleted first, so a file found afterwards comes from this run.
            std::filesystem::remove(screenshot("w_selection"));
            EXPECT_TRUE(vr::uitest::grabWindow(w, screenshot("w_selection")));
            ASSERT_TRUE(vr::uitest::click(*w.cb_ok));
        });
        AnyArray values;
        vr::Ref<n_tr> t = tr;
        AnyArray args = AnyArray::bounded(20);
        // After OK the answer is the number of values handed back: 1 for the default column and 2
        // for city and id.
        EXPECT_EQ(*service.of_open(std::string("select name, city, id from people"), values, t, c.columns, args,
                                   std::string("People")),
                  static_cast<int16_t>(c.values.size()));
        ASSERT_EQ(values.upperBound(), static_cast<long>(c.values.size()));
        // Indexing a non-const array can lengthen it, as values[1] = ... does on an empty one
        // elsewhere in these tests. Reading through as_const avoids that.
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(std::as_const(values)[static_cast<long>(i + 1)].toString(), c.values[i]);
    }
}

// This test opens the dialog directly with a request object, without the service, so that it can
// see what the dialog itself leaves in the message object.
TEST_F(Selection, CancelEmptiesTheAnswerAndTheCloseBoxHandsItBackAsItCame)
{
    n_cst_selectionattrib request;
    request.is_dataobject = std::string("d_people");
    request.itr_object = tr;
    request.is_title = std::string();
    // This value tells the two exits apart: Cancel brings back an empty array, the close box an
    // array still holding one entry.
    request.ia_returnval[1] = vr::Value("kept");
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "close box");
        // Each pass gets its own copy of the request, because the object is destroyed once the
        // dialog has closed.
        vr::Ref<n_cst_selectionattrib> parm = vr::create<n_cst_selectionattrib>();
        *parm.checked() = request;
        vr::responder().answerResponseWindow([cancel](vr::Window& win) {
            auto& w = dynamic_cast<w_selection&>(win);
            EXPECT_EQ(*w.title(), "") << "an empty title stays empty";
            // A row is chosen before leaving, to show that neither exit adds it to the answer.
            clickPaneAt(*w.dw_1, rowPoint(1));
            ASSERT_TRUE(cancel ? vr::uitest::click(*w.cb_cancel) : vr::uitest::closeByUser(w));
        }, "w_selection");
        vr::Ref<vr::Window> w;
        ASSERT_EQ(vr::OpenWithParm(w, vr::Value(vr::Ref<vr::Object>(parm)), "w_selection"), 1);
        // The request is destroyed before the answer is read, so the validity check below requires
        // the answer to be a separate object. That object is then this test's to destroy.
        vr::destroy(parm);
        vr::Ref<n_cst_selectionattrib> back = vr::globals().message->PowerObjectParm.as<n_cst_selectionattrib>();
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back->ia_returnval.upperBound(), cancel ? 0 : 1);
        vr::destroy(back);
    }
}

// The list takes its content's size within 729..2150 across (a scroll bar from 2150 on) and 551..960 down.
TEST_F(Selection, TheListIsSizedToItsContentWithinItsLimits)
{
    struct Case {
        int codeWidth;
        int rows;
        int width;
        int height;
        bool hscroll;
    };
    // The content is codeWidth + 320 wide: 2680 gives 3000, cut to 2150, while 80 gives 400,
    // raised to 729. The height is an 80 header plus 80 per row: two rows give 240, raised to 551,
    // and forty give 3280, cut to 960.
    const Case cases[] = {
        {2680, 2, 2150, 551, true},   // content 3000 across
        {1830, 2, 2150, 551, true},   // exactly 2150
        {80, 2, 729, 551, false},     // 400 across
        {300, 40, 729, 960, false},  // many rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeWidth);
        expectDialog([&c, this](w_selection& w) {
            // One pixel is 32/7, about 4.6 units, across and 4 units down, so these tolerances
            // allow for rounding by a single pixel.
            EXPECT_NEAR(w.dw_1->width(), c.width, 5);
            EXPECT_NEAR(w.dw_1->height(), c.height, 4);
            const vr::Value h = w.dw_1->getProperty("HScrollBar");
            // A null property counts as no scroll bar, and the null test must come first so that
            // toBool is not called on it.
            EXPECT_EQ(!h.isNull() && h.toBool(), c.hscroll);
            EXPECT_NEAR(w.cb_cancel->x() + w.cb_cancel->width(), w.dw_1->x() + w.dw_1->width(), 5) << "Cancel keeps to the list's right";
            vr::uitest::closeByUser(w);
        });
        AnyArray values;
        ObjectArray data = rows(c.rows);
        EXPECT_EQ(*service.of_open(pairSource(c.codeWidth), values, data), 0);
    }
}

// The shorter forms fill in what they lack: the title "Open" unless one is given (an empty one stays
// empty), no transaction (so a name shows no rows), and they reach the dialog by name as well.
TEST_F(Selection, ShorterFormsFillInTheDefaults)
{
    StringArray cols;
    cols[1] = std::string("name");
    ObjectArray data = rows(2);
    struct Case {
        const char* what;
        std::function<int16_t(AnyArray&)> call;
        const char* title;
        int rows;
    };
    // The functions capture cols and data by reference and run later in this test, while both are
    // still alive. An omitted title gives "Open", whereas an empty one is passed on as it is.
    const Case cases[] = {
        {"name only", [&](AnyArray& v) { return int16_t(*service.of_open(std::string("d_people"), v)); }, "Open", 0},
        {"return columns", [&](AnyArray& v) { return int16_t(*service.of_open(std::string("d_people"), v, cols)); }, "Open", 0},
        {"return columns and an empty title",
         [&](AnyArray& v) { return int16_t(*service.of_open(std::string("d_people"), v, cols, std::string())); }, "", 0},
        {"data and return columns",
         [&](AnyArray& v) { return int16_t(*service.of_open(pairSource(), v, data, cols)); }, "Open", 2},
        {"by name, with a transaction",
         [&](AnyArray& v) {
             vr::Ref<n_tr> t = tr;
             std::vector<vr::Value> args{vr::Value(std::string("d_people")), vr::toValue(v), vr::Value(vr::Ref<vr::Object>(t))};
             vr::Value answer = service.Dynamic("of_open", args);
             // The dynamic call works on the values in args, so the resulting array has to be
             // unpacked from args[1]. Without this step v would still hold "before" and the check
             // after the call would fail.
             v = vr::fromValue<AnyArray>(args[1]);
             return int16_t(answer.toInt64());
         },
         "Open", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectDialog([&c](w_selection& w) {
            EXPECT_EQ(*w.title(), c.title);
            EXPECT_EQ(w.dw_1->RowCount(), c.rows);
            vr::uitest::closeByUser(w);
        });
        AnyArray values;
        // The old content must not find its way into the request, or the close box would hand it
        // back and the upper bound would be 1.
        values[1] = vr::Value("before");
        EXPECT_EQ(c.call(values), 0);
        EXPECT_EQ(values.upperBound(), 0) << "the close box hands back what was asked: nothing";
    }
}

}  // namespace

// This stands after the class it names. An unnamed namespace's members can be used without
// qualification in the rest of the file.
VR_DEFINE(sel_pair)
