// The bytes of the save file: what we write, what other MS-NRBF writers write that we must read, and
// damaged files that must fail cleanly.

#include "StreamBytes.h"

#include "data/SaveLoadManager.h"
#include "engine/storage/Nrbf.h"
#include "engine/storage/Storage.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using game::DataManager;
using game::ManagerData;
using game::SaveLoadManager;
using test::StreamBytes;

// Turns pairs of hex digits into bytes. Spaces are skipped only between pairs and are optional, so
// string literals joined without one, as in "00" "0F", still split correctly. A lone last digit is
// ignored.
std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

std::vector<uint8_t> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The values are picked to be recognisable in the bytes: 150 is 96 00 00 00 and 320 is 40 01 00
// 00. Item counts 2, 0, 1 and the ownership flags reach the file, while names, prices and health
// do not.
DataManager WorkedExample() {
    DataManager dm;
    auto& s = dm.shopData;
    s.items = {{"m_Health", 2, 50, 5}, {"Protection", 0, 80, 3}, {"Bomb", 1, 100, 3}};
    s.coin = 150;
    s.score = 320;
    s.diamond = 3;
    s.realMoney = 0;
    s.weaponsShop = {{"Pistol", 0, true, true}, {"Shotgun", 400, false, false}, {"Rifle", 800, false, true}};
    s.characterShop = {{"Ranger", 0, 100, 5, true, true}, {"Scout", 600, 80, 6.5f}};
    return dm;
}

// Cuts the file into header, library, class record and arrays and compares each, so a failure
// shows which part moved.
TEST(SaveFormat, MatchesTheLayoutByteForByte) {
    test::TempDir dir;
    ew::storage::SetDataDir(dir.Path().string());
    DataManager dm = WorkedExample();
    SaveLoadManager::SavePlayer(dm);
    std::vector<uint8_t> file = Slurp(SaveLoadManager::SavePath());

    // The name is encoded with its length prefix, so n covers both. Every offset after the library
    // record shifts by n, and a change of name needs no new numbers here.
    std::vector<uint8_t> name = StreamBytes().Str(SaveLoadManager::kLibraryName).b;
    const size_t n = name.size();
    // 17 bytes of header, 5 of library record before the name, 91 of class record and 81 of arrays
    // with the end mark make 194. It is an ASSERT because the slices below would run past the end
    // of a shorter file.
    ASSERT_EQ(file.size(), 194 + n);

    // Record type 0, root id 1, header id -1, then version 1.0, all integers little-endian.
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 17),
              Hex("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00"));
    std::vector<uint8_t> library = Hex("0C 02 00 00 00");
    library.insert(library.end(), name.begin(), name.end());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 17, file.begin() + 22 + n), library);

    // Record type 5 is a class with typed members. The four 7s say that each member is an array of
    // primitives, and 1, 1, 8, 8 give the element types, two Boolean and two Int32. After library
    // id 2 come the values, which are only references; the arrays themselves follow as records of
    // their own.
    std::vector<uint8_t> classRecord = StreamBytes()
                                           .U8({5})
                                           .I32({1})
                                           .Str("ManagerData")
                                           .I32({4})
                                           .Str("state")
                                           .Str("charactersState")
                                           .Str("stats")
                                           .Str("statsItem")
                                           .U8({7, 7, 7, 7, 1, 1, 8, 8})
                                           .I32({2})
                                           .Ref(3)
                                           .Ref(4)
                                           .Ref(5)
                                           .Ref(6)
                                           .b;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 22 + n, file.begin() + 113 + n), classRecord);

    // Each array is 0F, its id, its length, the element type and the values; 0B ends the stream.
    // The lengths are fixed at 7, 5, 4 and 3, so the three weapons fill the first slots (1, 0, 1)
    // and the rest are zero.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 113 + n, file.end()),
              Hex("0F 03 00 00 00 07 00 00 00 01 01 00 01 00 00 00 00"
                  "0F 04 00 00 00 05 00 00 00 01 01 00 00 00 00"
                  "0F 05 00 00 00 04 00 00 00 08 96 00 00 00 40 01 00 00 03 00 00 00 00 00 00 00"
                  "0F 06 00 00 00 03 00 00 00 08 02 00 00 00 00 00 00 00 01 00 00 00"
                  "0B"));
}

// Another MS-NRBF writer may order, number and shape its records differently; what counts is the
// root by id, members by name and references by id, never the library name.
struct ForeignStream {
    const char* what;
    std::vector<uint8_t> bytes;
};

// Both streams carry the same player state in different shapes, so one expected value serves for
// all of them.
std::vector<ForeignStream> ForeignStreams() {
    std::vector<ForeignStream> cases;
    {
        // A typed class with extra members (an inline primitive, an inline string, a boxed double),
        // members in another order, another library id and name, and one array as a BinaryArray.
        StreamBytes s;
        s.Header(1).Library(3, "Keeper.Saves, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null");
        s.U8({5}).I32({1}).Str("ManagerData").I32({7});
        s.Str("statsItem")
            .Str("version")
            .Str("state")
            .Str("note")
            .Str("charactersState")
            .Str("stats")
            .Str("boxed");
        // One kind per member, in the order of the names: primitive array, primitive, primitive
        // array, string, two primitive arrays, object. The string and the object take no further
        // type byte, so only five follow for seven members.
        s.U8({7, 0, 7, 1, 7, 7, 2}).U8({8, 8, 1, 1, 8}).I32({3});
        // The values in member order. Version (4) and the note stand inline while the arrays are
        // references, so a reader must use up each value by its declared kind to stay in step. The
        // final 8, 6 starts a boxed Double, whose eight bytes come next.
        s.Ref(10).I32({4}).Ref(11).U8({6}).I32({12}).Str("kept by hand").Ref(13).Ref(14).U8({8, 6});
        s.U8({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}); // an object member holding a boxed 1.0
        s.Bools(11, {1, 1, 0, 1, 0, 0, 0});
        // A BinaryArray with id 10, single-dimensional, rank 1 and length 3, holding Int32
        // primitives. It says the same as a plain primitive array but has a longer head.
        s.U8({7}).I32({10}).U8({0}).I32({1, 3}).U8({0, 8}).I32({2, 0, 1});
        s.Bools(13, {1, 0, 0, 1, 0});
        s.Ints(14, {150, 320, 3, 0});
        s.End();
        cases.push_back({"typed class, extra members, BinaryArray", s.b});
    }
    {
        // The root is not the first object; an untyped class whose values are all records; a system
        // class before it; a second object of the same class by ClassWithId with null members; string
        // and object arrays with null runs.
        StreamBytes s;
        // The header names object 2 as the root, so a reader that takes the first object would get
        // the System.Version below.
        s.Header(2).Library(1, "Other");
        s.U8({4})
            .I32({5})
            .Str("System.Version")
            .I32({4})
            .Str("_Major")
            .Str("_Minor")
            .Str("_Build")
            .Str("_Revision");
        s.U8({0, 0, 0, 0}).U8({8, 8, 8, 8}).I32({1, 2, 3, 4});
        // Record type 3 carries no member types, so each value must be a record. Here all four are
        // references, one of them to a negative id, which is legal.
        s.U8({3})
            .I32({2})
            .Str("ManagerData")
            .I32({4})
            .Str("state")
            .Str("charactersState")
            .Str("stats")
            .Str("statsItem");
        s.I32({1}).Ref(7).Ref(8).Ref(9).Ref(-10);
        s.Bools(7, {1, 1, 0, 1, 0, 0, 0})
            .Bools(8, {1, 0, 0, 1, 0})
            .Ints(9, {150, 320, 3, 0})
            .Ints(-10, {2, 0, 1});
        // Object 20 borrows its members from object 2 by id. The single record 13 with count 4
        // then stands for four null members.
        s.U8({1}).I32({20, 2}).U8({13, 4});
        // Three strings: one inline, one null, and one that refers back to the first.
        s.U8({17}).I32({21, 3}).U8({6}).I32({22}).Str("a").U8({10}).Ref(22);
        // Three objects: a boxed 5, then a null record whose 32-bit count of 2 fills the rest.
        s.U8({16}).I32({23, 3}).U8({8, 8}).I32({5}).U8({14}).I32({2});
        s.End();
        cases.push_back({"untyped class, ClassWithId, system class, null runs", s.b});
    }
    return cases;
}

TEST(SaveFormat, ReadsWhatOtherWritersWrite) {
    const ManagerData expected = [] {
        ManagerData d;
        d.state = {true, true, false, true, false, false, false};
        d.charactersState = {true, false, false, true, false};
        d.stats = {150, 320, 3, 0};
        d.statsItem = {2, 0, 1};
        return d;
    }();
    for (const ForeignStream& c : ForeignStreams()) {
        SCOPED_TRACE(c.what);
        ManagerData got;
        std::string error;
        ASSERT_TRUE(SaveLoadManager::Decode(c.bytes, got, error)) << error;
        EXPECT_EQ(got, expected);
    }

    // The members a save does not need are read as what they are.
    ew::nrbf::Document doc;
    std::string error;
    // The byte vector is a temporary that dies with this statement, so what is read from doc below
    // must not depend on it.
    ASSERT_TRUE(ew::nrbf::Read(ForeignStreams()[0].bytes, doc, error)) << error;
    const ew::nrbf::Object& root = *doc.Root();
    // The stream holds an Int32, but the reader hands integers out as int64_t; std::get would
    // throw for a different type.
    EXPECT_EQ(std::get<int64_t>(root.Member("version")->primitive), 4);
    EXPECT_EQ(std::get<double>(root.Member("boxed")->primitive), 1.0);
    const ew::nrbf::Object* note = doc.Resolve(*root.Member("note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "kept by hand");
    EXPECT_EQ(doc.Libraries().at(3), "Keeper.Saves, Version=2.3.0.0, Culture=neutral, PublicKeyToken=null");
}

// Encodes and decodes in memory, without a file. Extremes and negative numbers must come back as
// they were, as the format itself does not limit them to sensible game values. The uneven flag
// patterns would show a shifted or swapped array.
TEST(SaveFormat, WriterAndReaderAgreeOnOddValues) {
    ManagerData d;
    d.state = {true, false, true, true, false, true, true};
    d.charactersState = {false, false, false, false, true};
    d.stats = {INT32_MAX, -1, INT32_MIN, 7};
    d.statsItem = {0, 99, -3};
    ManagerData got;
    std::string error;
    ASSERT_TRUE(SaveLoadManager::Decode(SaveLoadManager::Encode(d), got, error)) << error;
    EXPECT_EQ(got, d);
}

TEST(SaveFormat, EveryTruncationFailsCleanly) {
    const std::vector<uint8_t> good = SaveLoadManager::Encode(ManagerData(WorkedExample()));
    // Starts at zero bytes and ends one short of the full length. That last cut removes only the
    // end mark, so a stream with all its data but no end is refused too.
    for (size_t n = 0; n < good.size(); ++n) {
        // A copy of exactly n bytes, so a read past its end is caught by the sanitizers.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        ManagerData got;
        std::string error;
        EXPECT_FALSE(SaveLoadManager::Decode(cut, got, error)) << "cut at " << n;
        EXPECT_FALSE(error.empty()) << "cut at " << n;
    }
}

// The reason must be found in the error, so a case that fails on some other check does not pass by
// luck.
struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason; ///< a part of the error
};

/// The start of a stream of one ManagerData, its members referring to `stateRef`, 4, `statsRef` and 6.
StreamBytes Valid(int32_t stateRef = 3, int32_t statsRef = 5) {
    StreamBytes s;
    s.Header(1).Library(2, "L");
    s.U8({5})
        .I32({1})
        .Str("ManagerData")
        .I32({4})
        .Str("state")
        .Str("charactersState")
        .Str("stats")
        .Str("statsItem");
    // The references point forward, so a caller must append arrays with matching ids unless the
    // damage strikes first.
    s.U8({7, 7, 7, 7, 1, 1, 8, 8}).I32({2}).Ref(stateRef).Ref(4).Ref(statsRef).Ref(6);
    return s;
}

std::vector<Damage> Damages() {
    std::vector<Damage> d;
    // Adds arrays 3 to 6 with the lengths and types a ManagerData needs. The rest of the stream is
    // then sound, and the one change made by a case is what gets reported.
    auto arrays = [](StreamBytes s) {
        return s.Bools(3, {1, 0, 0, 0, 0, 0, 0})
            .Bools(4, {1, 0, 0, 0, 0})
            .Ints(5, {1, 2, 3, 4})
            .Ints(6, {1, 2, 3});
    };
    d.push_back({"empty", {}, "ends"});
    d.push_back({"not a stream", StreamBytes().U8({5, 1, 0, 0, 0}).b, "not an MS-NRBF stream"});
    d.push_back({"another version", StreamBytes().U8({0}).I32({1, -1, 2, 0}).End().b, "version 2.0"});
    d.push_back({"a method call", StreamBytes().Header(1).U8({21}).b, "MethodCall"});
    // A class without member types expects a record as its value; 0 is a known record type but not
    // one that can be a value.
    d.push_back({"a header where a value belongs",
                 StreamBytes()
                     .Header(1)
                     .Library(2, "L")
                     .U8({3})
                     .I32({1})
                     .Str("ManagerData")
                     .I32({1})
                     .Str("state")
                     .I32({2})
                     .U8({0})
                     .b,
                 "SerializedStreamHeader"});
    // The array claims 0x7FFFFFFF integers while two follow. The length has to be held against the
    // bytes left before memory is reserved for it.
    d.push_back({"array longer than the file",
                 arrays(Valid()).U8({15}).I32({7, 0x7FFFFFFF}).U8({8}).I32({1, 2}).End().b,
                 "more than the rest"});
    // Lengths are stored seven bits to a byte, low bits first, so FF FF FF FF 07 is 0x7FFFFFFF,
    // with a single character behind it.
    d.push_back({"string longer than the file",
                 StreamBytes().Header(1).U8({6}).I32({1}).U8({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'x'}).End().b,
                 "more than the rest"});
    // Five bytes already hold more than 31 bits. A fifth byte that still asks for another is out
    // of range, whatever the sixth says.
    d.push_back({"string length of six bytes",
                 StreamBytes().Header(1).U8({6}).I32({1}).U8({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).End().b,
                 "out of range"});
    d.push_back({"huge member count",
                 StreamBytes()
                     .Header(1)
                     .Library(2, "L")
                     .U8({5})
                     .I32({1})
                     .Str("ManagerData")
                     .I32({0x40000000})
                     .End()
                     .b,
                 "members"});
    d.push_back({"negative array length", Valid().U8({15}).I32({3, -1}).U8({1}).End().b, "negative"});
    d.push_back({"reference to a missing id", arrays(Valid(99)).End().b, "not in the stream"});
    // Reference 1 resolves, but to the class object itself, so finding the id is not enough: the
    // kind of the target counts.
    d.push_back({"a member that refers back to the root", arrays(Valid(1)).End().b, "not an array"});
    // The references are swapped: state gets the integers and stats the flags. Both targets are
    // arrays, so only the element type gives the mistake away.
    d.push_back({"an array of the wrong type", arrays(Valid(5, 3)).End().b, "not an array of"});
    d.push_back({"an id used twice", Valid().Bools(3, {1}).Bools(3, {1}).End().b, "appears twice"});
    d.push_back({"the root is missing", arrays(Valid()).End().b, "root object 42"});
    // Byte 0 is the record type and byte 1 the low byte of the root id, so this turns root 1 into
    // root 42. It changes the entry pushed last and must stay directly behind it.
    d.back().bytes[1] = 42;
    d.push_back({"a class of an undefined library",
                 StreamBytes().Header(1).U8({5}).I32({1}).Str("ManagerData").I32({0}).I32({9}).End().b,
                 "library 9"});
    d.push_back({"ClassWithId before its class", StreamBytes().Header(1).U8({1}).I32({1, 8}).End().b,
                 "not defined before"});
    // The class has one member, and the null record claims to fill 1000.
    d.push_back({"more nulls than members",
                 StreamBytes()
                     .Header(1)
                     .Library(2, "L")
                     .U8({3})
                     .I32({1})
                     .Str("ManagerData")
                     .I32({1})
                     .Str("state")
                     .I32({2})
                     .U8({14})
                     .I32({1000})
                     .End()
                     .b,
                 "nulls"});
    d.push_back({"a member missing",
                 StreamBytes()
                     .Header(1)
                     .Library(2, "L")
                     .U8({5})
                     .I32({1})
                     .Str("ManagerData")
                     .I32({1})
                     .Str("state")
                     .U8({7, 1})
                     .I32({2})
                     .Ref(3)
                     .Bools(3, {1})
                     .End()
                     .b,
                 "no member charactersState"});
    d.push_back({"a root of another class",
                 StreamBytes()
                     .Header(1)
                     .Library(2, "L")
                     .U8({5})
                     .I32({1})
                     .Str("PlayerPrefs")
                     .I32({0})
                     .I32({2})
                     .End()
                     .b,
                 "PlayerPrefs, not a ManagerData"});
    {
        // Inline objects nested far deeper than any object graph.
        StreamBytes s;
        s.Header(1).Library(2, "L");
        // Each object is the only member of the one before it, and the null after the loop closes
        // the innermost. The records are well formed, so only a limit on depth can refuse them;
        // recursion without one could exhaust the stack.
        for (int i = 0; i < 1000; ++i) s.U8({3}).I32({1 + i}).Str("N").I32({1}).Str("m").I32({2});
        s.U8({10}).End();
        d.push_back({"nesting without end", s.b, "nested"});
    }
    return d;
}

// Every stream must be refused with an error that contains its reason; the rest of the wording is
// free to change.
TEST(SaveFormat, DamagedStreamsFailWithAReason) {
    for (const Damage& c : Damages()) {
        SCOPED_TRACE(c.what);
        ManagerData got;
        std::string error;
        EXPECT_FALSE(SaveLoadManager::Decode(c.bytes, got, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
