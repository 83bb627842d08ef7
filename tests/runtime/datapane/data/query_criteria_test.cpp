// The strict criteria grammar of query mode: typed literals, and/or, refused operators and values.
#include <gtest/gtest.h>

#include "runtime/datapane/data/query_criteria.h"

namespace vr::dp {
namespace {

// Checks how the text of a criteria cell becomes a list of terms, each with a connector, an
// operator and a value, and how a grid of such cells goes to text and back. The first two tests
// call the static parseCell directly and reuse one terms vector and one error string. The others
// build a QueryCriteria grid, where insertRow comes before setText, and compare what criteria,
// text, exportText and importText give. Refused input shows as false or a negative answer.
TEST(DpQueryCriteria, CellGrammar)
{
    ColumnSpec text{.name = "name", .kind = ColumnKind::Char, .width = 20};
    ColumnSpec num{.name = "salary", .kind = ColumnKind::Number};
    ColumnSpec date{.name = "hired", .kind = ColumnKind::Date};
    std::vector<CriterionTerm> terms;
    std::string error;

    // The connector belongs to the term it leads into, so "and" is looked up on terms[1] and not
    // on terms[0].
    ASSERT_TRUE(QueryCriteria::parseCell(num, ">= 100 and < 200", terms, error)) << error;
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].op, ">=");
    EXPECT_EQ(terms[0].value.toDouble(), 100);
    EXPECT_EQ(terms[1].connector, "and");
    EXPECT_EQ(terms[1].op, "<");

    // The vector still holds the two numeric terms here; a size of 2 afterwards shows that a parse
    // replaces its content. The quotes are dropped, and the "and" between them does not split the
    // value.
    ASSERT_TRUE(QueryCriteria::parseCell(text, "'a and b' or smith", terms, error)) << error;
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].value.toString(), "a and b");
    EXPECT_EQ(terms[1].connector, "or");
    EXPECT_EQ(terms[1].value.toString(), "smith");

    ASSERT_TRUE(QueryCriteria::parseCell(text, "x'; drop table t; --", terms, error));
    EXPECT_EQ(terms[0].value.toString(), "x'; drop table t; --") << "a value, never SQL";

    ASSERT_TRUE(QueryCriteria::parseCell(date, "> 2020-01-31", terms, error));
    EXPECT_EQ(terms[0].value.toString(), "2020-01-31");

    // A number cell refuses a word, an operator without a value, a connector with no term behind
    // it, the operators <> and =>, a doubled connector and the unknown word xor.
    for (const char* bad : {"abc", "> ", "1 and", "<> 5", "=> 3", "1 or or 2", ">= 1 xor 2"})
        EXPECT_FALSE(QueryCriteria::parseCell(num, bad, terms, error)) << bad;
    EXPECT_FALSE(QueryCriteria::parseCell(date, "2020-13-45", terms, error));
    EXPECT_FALSE(QueryCriteria::parseCell(text, "'open", terms, error));
}

// Connectors in any case and between any blanks; a word that only starts like one is not a connector.
TEST(DpQueryCriteria, ConnectorsBetweenTerms)
{
    ColumnSpec num{.name = "salary", .kind = ColumnKind::Number};
    std::vector<CriterionTerm> terms;
    std::string error;
    // The tab, the double blank and the missing blank in ">3" make no difference, and connectors
    // are stored in lower case.
    ASSERT_TRUE(QueryCriteria::parseCell(num, "1 OR\t 2  And >3", terms, error)) << error;
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[1].connector, "or");
    EXPECT_EQ(terms[2].connector, "and");
    EXPECT_EQ(terms[2].value.toDouble(), 3);
    for (const char* bad : {"1 orx 2", "1 andor 2", "1 or", "1 and\t"})
        EXPECT_FALSE(QueryCriteria::parseCell(num, bad, terms, error)) << bad;
}

// A cell of a quarter of a million terms (2.8 MB) reads in one pass, through setText and import alike.
TEST(DpQueryCriteria, CellOfManyTermsReadsWhole)
{
    constexpr int kTerms = 256'000;
    std::string cell = ">0";
    // Term i compares with i, so the last of the 256,000 terms must read as > 255999.
    for (int i = 1; i < kTerms; ++i) cell += " or >" + std::to_string(i);
    const std::vector<ColumnSpec> columns{{.name = "salary", .kind = ColumnKind::Number}};
    QueryCriteria q(columns);
    q.insertRow();
    ASSERT_EQ(q.setText(1, 1, cell), 1);
    const auto rows = q.criteria();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0][0].terms.size(), static_cast<size_t>(kTerms));
    EXPECT_EQ(rows[0][0].terms.back().op, ">");
    EXPECT_EQ(rows[0][0].terms.back().value.toDouble(), kTerms - 1);

    QueryCriteria back(columns);
    EXPECT_EQ(back.importText(q.exportText()), 1);
    EXPECT_EQ(back.text(1, 1), cell);
}

TEST(DpQueryCriteria, GridRoundTripsThroughItsTextForm)
{
    QueryCriteria q({{.name = "name", .kind = ColumnKind::Char}, {.name = "salary", .kind = ColumnKind::Number}});
    q.insertRow();
    q.insertRow();
    EXPECT_EQ(q.setText(1, 1, "smith"), 1);
    EXPECT_EQ(q.setText(1, 2, "> 100"), 1);
    EXPECT_EQ(q.setText(2, 2, "< 5 or > 9"), 1);
    // A refused text answers -1 and the cell keeps its earlier criteria.
    EXPECT_EQ(q.setText(2, 2, "many"), -1);
    EXPECT_EQ(q.text(2, 2), "< 5 or > 9");
    auto rows = q.criteria();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 2u);
    // An empty cell gives no entry, so the second row has one. Its column is 1 because criteria
    // counts from 0, while setText counts rows and columns from 1.
    EXPECT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[1][0].column, 1);

    QueryCriteria back({{.name = "name", .kind = ColumnKind::Char}, {.name = "salary", .kind = ColumnKind::Number}});
    EXPECT_EQ(back.importText(q.exportText()), 2);
    EXPECT_EQ(back.exportText(), q.exportText());
    std::string error;
    // The second field is no number, so the import fails with -4 and the two rows already there
    // stay.
    EXPECT_EQ(back.importText("x\tnot a number\n", &error), -4);
    EXPECT_EQ(back.rowCount(), 2);
}

// A cleared grid starts with one empty row; criteria read into it take its place instead of following it.
TEST(DpQueryCriteria, ImportIntoAClearedGridReadsBackTheSameText)
{
    const std::vector<ColumnSpec> columns{{.name = "name", .kind = ColumnKind::Char}, {.name = "salary", .kind = ColumnKind::Number}};
    QueryCriteria cleared(columns);
    cleared.insertRow();
    // A tab parts the columns and a newline ends a row; the second line starts with a tab because
    // its name cell is empty.
    const std::string saved = "smith\t> 100\n\t< 5\n";
    EXPECT_EQ(cleared.importText(saved), 2);
    EXPECT_EQ(cleared.exportText(), saved);
    EXPECT_EQ(cleared.importText(""), 0);
    EXPECT_EQ(cleared.exportText(), saved) << "rows that hold criteria stay";
}

}  // namespace
}  // namespace vr::dp
