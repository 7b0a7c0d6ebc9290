/*
 * Checks byte searches, text encodings, 16-bit point and rectangle records, error values, index
 * lookup and member-function callbacks. Most tests feed literal input to free functions and
 * compare the result, with tables covering the edge cases. Malformed records and odd base64 give a
 * defined value, whereas a search range past the end throws. The callback test is the one that
 * works through a shared object: calls made through the callbacks change the Saver, which is then
 * inspected.
 */
#include "foundation/ArrayExtensions.h"
#include "foundation/DataExtensions.h"
#include "foundation/ErrorExtensions.h"
#include "foundation/InvocationExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace DataExtensions;

TEST(DataExtensions, ByteSearch)
{
    const QByteArray data("abcabcXabc");
    // A range is a start and a length, and results count from the start of the data, not of the
    // range. {3, 3} covers bytes 3 to 5, so the last "c" is found at 5. A match must lie wholly
    // inside the range, and an empty pattern matches at its start.
    const struct {
        const char* pattern;
        unsigned options;
        Range range;
        qsizetype expected;
    } cases[] = {
        {"abc", 0, {0, 10}, 0},
        {"abc", BackwardsSearch, {0, 10}, 7},
        {"abc", 0, {1, 9}, 3},
        {"abcX", 0, {0, 10}, 3},
        {"bcX", BackwardsSearch, {0, 10}, 4},
        {"c", BackwardsSearch, {3, 3}, 5},
        {"X", BackwardsSearch, {7, 3}, NotFound}, // just before the range, not inside it
        {"X", 0, {0, 6}, NotFound},
        {"abc", 0, {8, 2}, NotFound},
        {"abc", 0, {7, 3}, 7},
        {"", 0, {4, 3}, 4},
        {"zz", 0, {0, 10}, NotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indexOfBytesLengthOptionsRange(data, c.pattern, qsizetype(strlen(c.pattern)), c.options, c.range),
                  c.expected) << c.pattern << " at " << c.range.location;
    // The shorter forms search the whole data, here ten bytes.
    EXPECT_EQ(indexOfBytesLength(data, "cX", 2), 5);
    EXPECT_EQ(indexOfBytesLengthOptions(data, "a", 1, BackwardsSearch), 7);
    try {
        // The range would end at 5 + 6 = 11, one past the length of 10. The ADD_FAILURE line is
        // reached only if nothing is thrown.
        indexOfBytesLengthOptionsRange(data, "a", 1, 0, {5, 6});
        ADD_FAILURE() << "a range past the end was searched";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Range {5,6} exceeds length 10");
    }
}

TEST(DataExtensions, TextForms)
{
    // The length is given explicitly because the first byte is zero and would otherwise end the
    // string at once. Each byte yields two lower-case digits.
    EXPECT_EQ(hexString(QByteArray("\x00\xab", 2)), "00ab");
    EXPECT_EQ(hexString(QByteArray()), "");
    EXPECT_EQ(md5Signature("").toHex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Signature("The quick brown fox jumps over the lazy dog").toHex(), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(xmlString("hello"), "aGVsbG8=");
    EXPECT_EQ(initWithBase64String("aGVs\nbG8="), "hello");

    // The decoder skips characters outside the alphabet, stops at the first "=" and does without
    // padding. A lone "a" carries the six bits 011010; filled up with zeros they make 0x68, the
    // letter h.
    const struct {
        QString text;
        QByteArray expected;
    } base64[] = {
        {"", ""},     {"aGVsbG8=", "hello"}, {"aG Vs\nbG8", "hello"}, {"aA==", "h"}, {"a=", "h"},
        {"aGU", "he"}, {"aGVs=bG8=", "hel"}, {"!!aGVs??", "hel"},
    };
    for (const auto& c : base64)
        EXPECT_EQ(base64DataFromString_HVLib(c.text), c.expected) << c.text.toStdString();
    // Needs its own check, because == treats null and empty byte arrays as equal.
    EXPECT_FALSE(base64DataFromString_HVLib(QString()).isNull());
}

TEST(DataExtensions, PointAndRectangleRecords)
{
    const QByteArray rect = dataWithRectAsQDRect(QRectF(10.4, 20.5, 30, 40));
    ASSERT_EQ(rect.size(), 8);
    // The four values are, in order, the larger y, the smaller x, the smaller y and the larger x,
    // in the machine's own byte order. Rounding makes 20.5 into 21 and the upper edge of 60.5 into
    // 61.
    const qint16* values = reinterpret_cast<const qint16*>(rect.constData());
    EXPECT_EQ(values[0], 61);
    EXPECT_EQ(values[1], 10);
    EXPECT_EQ(values[2], 21);
    EXPECT_EQ(values[3], 40);
    EXPECT_EQ(rectValueAsQDRect(rect), QRectF(10, 21, 30, 40));

    const QByteArray point = dataWithPointAsQDPoint(QPointF(-2.5, 7.49));
    ASSERT_EQ(point.size(), 4);
    // A point is stored with y before x. Halves round away from zero, so x = -2.5 reads back as
    // -3.
    EXPECT_EQ(reinterpret_cast<const qint16*>(point.constData())[0], 7);
    EXPECT_EQ(pointValueAsQDPoint(point), QPointF(-3, 7));
    // A record of the wrong size, here 3 bytes instead of 4 and below 9 instead of 8, gives a
    // default value.
    EXPECT_EQ(pointValueAsQDPoint(point.left(3)), QPointF());
    EXPECT_EQ(rectValueAsQDRect(rect + "x"), QRectF());
    // Coordinates wrap at 16 bits: 65537 - 65536 = 1.
    EXPECT_EQ(pointValueAsQDPoint(dataWithPointAsQDPoint(QPointF(65537, 0))), QPointF(1, 0));
}

TEST(ErrorExtensions, DomainsCodesAndCancelling)
{
    const Error write = ErrorExtensions::writeFileErrorWithLocalizedDescription("Could not write.");
    EXPECT_EQ(write.domain, "SKDocumentErrorDomain");
    EXPECT_EQ(write.code, 1);
    EXPECT_EQ(write.localizedDescription, "Could not write.");
    EXPECT_EQ(ErrorExtensions::readFileErrorWithLocalizedDescription("").code, 2);
    EXPECT_EQ(ErrorExtensions::readPasteboardErrorWithLocalizedDescription("").code, 3);
    EXPECT_EQ(ErrorExtensions::printDocumentErrorWithLocalizedDescription("").code, 4);
    const Error cancelled = ErrorExtensions::userCancelledErrorWithUnderlyingError(write);
    EXPECT_TRUE(ErrorExtensions::isUserCancelledError(cancelled));
    ASSERT_TRUE(cancelled.underlyingError);
    // The write error stays reachable inside the cancellation that wraps it.
    EXPECT_EQ(cancelled.underlyingError->code, 1);
    EXPECT_FALSE(ErrorExtensions::isUserCancelledError(write));
    // Code 3072 within the document domain must not count as a cancellation.
    EXPECT_FALSE(ErrorExtensions::isUserCancelledError(Error{"SKDocumentErrorDomain", 3072, {}, nullptr}));
}

TEST(ArrayExtensions, IndexesOfContainedObjects)
{
    const QList<QString> array = {"a", "b", "a", "c"};
    // The result is ascending and free of duplicates, whatever the order asked for. "a" also
    // occurs at 2, but only its first index is given, and the unknown "z" is left out.
    EXPECT_EQ(ArrayExtensions::indexSetOfObjects(array, {"c", "a", "z", "a"}), QList<qsizetype>({0, 3}));
    EXPECT_TRUE(ArrayExtensions::indexSetOfObjects(array, {}).isEmpty());
}

namespace {
struct Saver {
    int saved = 0;
    QString last;
    // Counting on the flag while always storing the name lets the test see that both arguments
    // arrived.
    void didSave(bool ok, const QString& name)
    {
        saved += ok ? 1 : 0;
        last = name;
    }
};
} // namespace

TEST(InvocationExtensions, CallsTheTargetsMember)
{
    Saver saver;
    // The callback acts on saver itself, not on a copy, so saver has to outlive it.
    auto callback = InvocationExtensions::invocationWithTargetSelector(&saver, &Saver::didSave);
    callback(true, "a.pdf");
    EXPECT_EQ(saver.saved, 1);
    EXPECT_EQ(saver.last, "a.pdf");
    const bool ok = true;
    // The first argument is bound through its address, leaving just the name to be passed at the
    // call.
    auto bound = InvocationExtensions::invocationWithTargetSelectorArgument(&saver, &Saver::didSave, &ok);
    bound("b.pdf");
    EXPECT_EQ(saver.saved, 2);
    EXPECT_EQ(saver.last, "b.pdf");
}
