/*
 * Tests parseFormData on multipart/form-data bodies. It takes the Content-Type header and the raw
 * body and returns a list of parts, each with a name, an optional file name, a content type and
 * its bytes. Malformed input returns an empty result. One case accepts a well-formed body with
 * quoting, escapes and binary data; a parameterized suite lists bodies and headers that must be
 * refused; a last case checks the optional part limit.
 */
#include "server/net/FormData.h"

#include <gtest/gtest.h>

namespace {

using tamarel::server::net::parseFormData;

constexpr auto kType = "multipart/form-data; boundary=XyZ";

TEST(FormData, ReadsFieldsAndFilesWithTheirBytes)
{
    // The length is given explicitly because the bytes hold a NUL. They also contain CRLF followed
    // by "--Xy", a prefix of the delimiter, plus a high byte, so the parser must match the whole
    // delimiter.
    const std::string bytes("%PDF\0\r\n--Xy\xff", 12);
    // The body mixes a lowercase header name, an unquoted name, backslash-escaped quotes in a
    // filename and a mixed-case content type with a parameter. It ends with an epilogue after the
    // closing delimiter, which is accepted.
    const auto body = "--XyZ\r\nContent-Disposition: form-data; name=\"folder\"\r\n\r\nerp/customers\r\n"
                      "--XyZ\r\ncontent-disposition: form-data; name=file; filename=\"a \\\"b\\\".pdf\"\r\n"
                      "Content-Type: Application/PDF; charset=binary\r\n\r\n" +
                      bytes + "\r\n--XyZ--\r\nepilogue";
    const auto parts = parseFormData("multipart/form-data; boundary=\"XyZ\"", body);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, "folder");
    EXPECT_FALSE((*parts)[0].isFile());
    // A part without a Content-Type header is reported as text/plain.
    EXPECT_EQ((*parts)[0].contentType, "text/plain");
    EXPECT_EQ((*parts)[0].body, "erp/customers");
    EXPECT_EQ((*parts)[1].name, "file");
    EXPECT_EQ((*parts)[1].fileName, "a \"b\".pdf");
    // The media type is lowercased and its parameter dropped.
    EXPECT_EQ((*parts)[1].contentType, "application/pdf");
    EXPECT_EQ((*parts)[1].body, bytes) << "a delimiter-like run inside the bytes is not a delimiter";
}

// One refused input; why is printed when the parser accepts it.
struct Malformed {
    const char *why;
    std::string contentType;
    std::string body;
};

class MalformedFormData : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedFormData, IsRefused)
{
    EXPECT_FALSE(parseFormData(GetParam().contentType, GetParam().body)) << GetParam().why;
}

// One complete part, headers and body, without its delimiters.
const std::string kPart = "Content-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\nhello";

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFormData,
    testing::Values(
        Malformed{"not multipart", "application/json", "--XyZ\r\n" + kPart + "\r\n--XyZ--"},
        Malformed{"no boundary", "multipart/form-data", "--XyZ\r\n" + kPart + "\r\n--XyZ--"},
        Malformed{"empty boundary", "multipart/form-data; boundary=", "--\r\n" + kPart + "\r\n----"},
        Malformed{"boundary too long", "multipart/form-data; boundary=" + std::string(71, 'b'),
                  "--" + std::string(71, 'b') + "\r\n" + kPart + "\r\n--" + std::string(71, 'b') + "--"},
        Malformed{"another boundary", kType, "--Other\r\n" + kPart + "\r\n--Other--"},
        Malformed{"no closing delimiter", kType, "--XyZ\r\n" + kPart},
        Malformed{"closing delimiter run on", kType, "--XyZ\r\n" + kPart + "\r\n--XyZ--junk"},
        Malformed{"no blank line after headers", kType,
                  "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\n--XyZ--"},
        Malformed{"no Content-Disposition", kType, "--XyZ\r\nContent-Type: text/plain\r\n\r\nx\r\n--XyZ--"},
        Malformed{"not form-data", kType,
                  "--XyZ\r\nContent-Disposition: attachment; name=\"file\"\r\n\r\nx\r\n--XyZ--"},
        Malformed{"no name", kType, "--XyZ\r\nContent-Disposition: form-data\r\n\r\nx\r\n--XyZ--"},
        Malformed{"unclosed quote", kType, "--XyZ\r\nContent-Disposition: form-data; name=\"file\r\n\r\nx\r\n--XyZ--"},
        Malformed{"name twice", kType, "--XyZ\r\nContent-Disposition: form-data; name=a; name=b\r\n\r\nx\r\n--XyZ--"},
        Malformed{"header without colon", kType,
                  "--XyZ\r\nContent-Disposition: form-data; name=a\r\nbogus\r\n\r\nx\r\n--XyZ--"},
        Malformed{"folded header", kType, "--XyZ\r\nContent-Disposition: form-data;\r\n name=a\r\n\r\nx\r\n--XyZ--"},
        Malformed{"content type without subtype", kType,
                  "--XyZ\r\nContent-Disposition: form-data; name=a\r\nContent-Type: pdf\r\n\r\nx\r\n--XyZ--"},
        Malformed{"preamble", kType, "preamble\r\n--XyZ\r\n" + kPart + "\r\n--XyZ--"},
        Malformed{"empty body", kType, ""}));

TEST(FormData, RefusesMorePartsThanAllowed)
{
    std::string body;
    for (int i = 0; i < 3; ++i) {
        body += "--XyZ\r\nContent-Disposition: form-data; name=\"f" + std::to_string(i) + "\"\r\n\r\nx\r\n";
    }
    body += "--XyZ--";
    // The limit is inclusive: three parts pass a limit of 3 and fail a limit of 2.
    EXPECT_TRUE(parseFormData(kType, body, 3));
    EXPECT_FALSE(parseFormData(kType, body, 2));
}

} // namespace
