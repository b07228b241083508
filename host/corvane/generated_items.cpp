/*
 * Produces SQL text that clears one tree kind's demo items and refills them from a recursive
 * counter, so the database generates every row itself.
 */
#include "host/corvane/generated_items.h"

#include <algorithm>

namespace corvane {

std::string GeneratedItemsSQL(int kind, int groups, int itemsPerGroup) {
  const std::string k = std::to_string(kind);
  const std::string g = std::to_string(groups);
  const std::string c = std::to_string(itemsPerGroup);
  // One counter up to the larger count serves both the groups and the items.
  const std::string top = std::to_string(std::max(groups, itemsPerGroup));
  // For 2 groups of 3 items the counter runs 1..3. The first SELECT keeps n <= 2 as groups G1 and
  // G2 with an empty parent. The second crosses the counter with itself into G1-1..G2-3, each with
  // parent Gn.
  return "DELETE FROM DEMO_TreeItems WHERE kind = " + k +
         ";\n"
         "INSERT INTO DEMO_TreeItems (kind, itemID, parentID, sortNo, caption, typeID, imageIndex, param, execNo, lazy)\n"
         "WITH RECURSIVE counter(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM counter WHERE n < " + top +
         ")\n"
         "SELECT " + k + ", 'G' || g.n, '', g.n, '分组 ' || g.n, 'DEMO_QUERY_GROUP', 0, g.n, g.n, 0\n"
         "  FROM counter g WHERE g.n <= " + g +
         "\n"
         "UNION ALL\n"
         "SELECT " + k + ", 'G' || g.n || '-' || i.n, 'G' || g.n, i.n, '项目 ' || g.n || '-' || i.n, 'DEMO_QUERY', 2, i.n, i.n, 0\n"
         "  FROM counter g, counter i WHERE g.n <= " + g + " AND i.n <= " + c + ";\n";
}

}  // namespace corvane
