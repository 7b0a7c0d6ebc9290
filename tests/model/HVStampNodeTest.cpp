/*
 * Loads stamp catalogues from property lists and checks the nodes that result. Loading gives one
 * flat list in which each group is followed by its rows, and those rows are also the group's
 * children. The stamps themselves hang below the rows, up to three in each. The first test reads
 * the catalogue in the program's resources, while the others write small ones into a temporary
 * directory to reach short rows, pictures from disk, wrongly typed values and unreadable input.
 */
#include "model/HVStampArtwork.h"
#include "model/HVStampNode.h"
#include "tests/support/PdfFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Wraps the entries in the array that a catalogue has at its root. The file name is fixed, so a
// test needs a directory of its own for each catalogue.
QString catalogue(const QString& dir, const QString& groups)
{
    return fixtures::writeFile(dir, "stamps.plist",
                               ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>" + groups
                                + "</array></plist>")
                                   .toUtf8());
}

// Names run from S0 to S(count - 1), and a count of zero gives an empty string.
QString stamps(int count)
{
    QString list;
    for (int i = 0; i < count; ++i)
        list += QString("<dict><key>HVStampName</key><string>S%1</string></dict>").arg(i);
    return list;
}

} // namespace

TEST(HVStampNode, TheBuiltInCatalogueListsEveryStampInOrderWithItsArtwork)
{
    const auto nodes = HVStampNode::LoadWithContentOfFile(QStringLiteral(":/HVDefaultStamp.plist"));
    QStringList groups, names;
    for (const auto& node : nodes) {
        // A group's rows follow it in the list, so its children are not visited here. Rows are
        // recognised by having no title of their own.
        if (node->isGroup()) {
            groups << node->title();
            continue;
        }
        EXPECT_TRUE(node->title().isNull());
        for (const auto& stamp : node->childs()) {
            names << stamp->title();
            EXPECT_FALSE(stamp->image().isNull()) << stamp->title().toStdString();
            EXPECT_TRUE(stamp->cursor().has_value());
            EXPECT_TRUE(stamp->customPath().isNull());
        }
    }
    EXPECT_EQ(groups, QStringList({"Dynamic", "Standard Business", "Sign Here"}));
    EXPECT_EQ(names, HVStampArtwork::builtInStampNames());
    // Group, its two rows, group, six rows, group, two rows.
    ASSERT_EQ(nodes.size(), 13);
    // For a group the number is that of its rows, not of the single stamps below them.
    EXPECT_EQ(nodes[0]->numberOfStamps(), 2);
    EXPECT_EQ(nodes[3]->numberOfStamps(), 6);
    EXPECT_EQ(nodes[1]->numberOfStamps(), 0); // a row's first child is a stamp without children
}

TEST(HVStampNode, GroupsAreCutIntoRowsOfThree)
{
    QTemporaryDir dir;
    // Seven stamps in one group, six without artwork and one with a path, followed by two entries
    // outside it. The group becomes rows of 3, 3 and 1, so the list holds 1 + 3 + 2 = 6 nodes.
    const QString path = catalogue(
        dir.path(),
        "<dict><key>HVStampName</key><string>Seven</string><key>HVStampGroup</key><true/>"
        "<key>HVStampImages</key><array>" + stamps(6)
            + "<dict><key>HVStampName</key><string>CUSTOMIMAGE</string>"
              "<key>HVStampCustomPath</key><string>/pictures/me.png</string></dict></array></dict>"
              "<dict><key>HVStampName</key><string>Alone</string></dict>"
              "<dict><key>HVStampName</key><integer>5</integer><key>HVStampGroup</key><string>yes</string></dict>");
    const auto nodes = HVStampNode::LoadWithContentOfFile(path);
    ASSERT_EQ(nodes.size(), 6);
    const auto group = nodes[0];
    EXPECT_TRUE(group->isGroup());
    ASSERT_EQ(group->childs().size(), 3);
    // The list and the group share the same row nodes, so a change made through one shows in the
    // other.
    EXPECT_EQ(group->childs(), nodes.mid(1, 3));
    EXPECT_EQ(group->childAtIndex(0)->childs().size(), 3);
    EXPECT_EQ(group->childAtIndex(1)->childs().size(), 3);
    const auto last = group->childAtIndex(2);
    ASSERT_EQ(last->childs().size(), 1);
    EXPECT_EQ(last->childAtIndex(0)->customPath(), "/pictures/me.png");
    EXPECT_TRUE(last->childAtIndex(0)->image().isNull()); // no artwork of that name
    // An index past either end gives null, so callers can probe without knowing the size.
    EXPECT_EQ(group->childAtIndex(3), nullptr);
    EXPECT_EQ(group->childAtIndex(-1), nullptr);
    EXPECT_EQ(group->numberOfStamps(), 3);
    EXPECT_EQ(last->numberOfStamps(), 0);
    // An entry without the group flag stays a single node directly in the list and is not wrapped
    // in a row.
    EXPECT_EQ(nodes[4]->title(), "Alone");
    EXPECT_FALSE(nodes[4]->isGroup());
    EXPECT_TRUE(nodes[4]->childs().isEmpty());
    EXPECT_FALSE(nodes[5]->isGroup()); // values of the wrong type read as absent
    EXPECT_TRUE(nodes[5]->title().isNull());
}

TEST(HVStampNode, APictureEntryShowsThePictureAtItsPath)
{
    QTemporaryDir dir;
    QImage picture(40, 20, QImage::Format_RGB32);
    // One plain colour in a lossless format, so the pixel read back can be compared exactly.
    picture.fill(Qt::red);
    const QString picturePath = dir.filePath("me.png");
    ASSERT_TRUE(picture.save(picturePath));
    const QString path = catalogue(dir.path(), "<dict><key>HVStampName</key><string>Mine</string>"
                                               "<key>HVStampGroup</key><true/><key>HVStampImages</key><array>"
                                               "<dict><key>HVStampName</key><string>CUSTOMIMAGE</string>"
                                               "<key>HVStampCustomPath</key><string>" + picturePath
                                                   + "</string></dict></array></dict>");
    const auto nodes = HVStampNode::LoadWithContentOfFile(path);
    ASSERT_EQ(nodes.size(), 2);
    // The group is node 0 and its only row node 1, whose first child is the picture stamp.
    const auto stamp = nodes[1]->childAtIndex(0);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->customPath(), picturePath);
    ASSERT_FALSE(stamp->image().isNull());
    EXPECT_EQ(stamp->image().size(), QSizeF(40, 20));
    EXPECT_EQ(QColor(stamp->image().bitmap(1).pixel(5, 5)), QColor(Qt::red));
    EXPECT_TRUE(stamp->cursor().has_value());
}

TEST(HVStampNode, UnreadableCataloguesGiveNothing)
{
    QTemporaryDir dir;
    // In turn: no file, no markup, a list cut off midway, a dictionary where an array belongs, and
    // 100 arrays opened inside each other. The last is made by replacing each of 100 letters with
    // an opening tag.
    const QString broken[] = {
        dir.filePath("missing.plist"),
        fixtures::writeFile(dir.path(), "text.plist", "not a property list"),
        fixtures::writeFile(dir.path(), "cut.plist", "<plist><array><dict><key>HVStampName</key>"),
        fixtures::writeFile(dir.path(), "dict.plist", "<plist><dict><key>HVStampName</key><string>x</string></dict></plist>"),
        fixtures::writeFile(dir.path(), "deep.plist", "<plist>" + QByteArray(100, 'x').replace("x", "<array>") + "</plist>"),
    };
    // Failure shows only as an empty list, the same for every cause.
    for (const QString& path : broken)
        EXPECT_TRUE(HVStampNode::LoadWithContentOfFile(path).isEmpty()) << path.toStdString();
}
