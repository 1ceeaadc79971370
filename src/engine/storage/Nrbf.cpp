/*
 * Reads and writes object graphs in the MS-NRBF binary format. Read hands the bytes to a Parser,
 * whose Run checks the header and then takes the records in one pass from front to back, storing
 * class, array and string records as Objects in the Document under their ids. Since a member or an
 * element may hold a whole object inline, ObjectRecord, Class, Members, ArrayRecord,
 * RecordElements and ValueRecord call one another recursively. Objects name each other by id, so a
 * caller gets from a Value to its Object through Document::Resolve. WriteClassOfArrays goes the
 * other way for a single shape: one class whose members are Boolean or Int32 arrays.
 */
#include "engine/storage/Nrbf.h"

#include <cstring>
#include <iterator>
#include <limits>

namespace ew::nrbf {

namespace {

// Inline records (an object written as a member value of another) may nest; a stream that nests
// deeper than any real object graph would is refused before it can exhaust the stack.
constexpr int kMaxDepth = 64;

// The type bytes the format assigns, 4 being a gap among them. Null and String count as assigned
// here; PrimitiveTypeByte turns them away where they cannot stand.
bool IsPrimitiveType(uint8_t t) { return t >= 1 && t <= 18 && t != 4; }

/// Bytes a value of `t` takes in the stream; 0 for the variable-size types (Char, Decimal) and for
/// Null and String, which are not stored as raw values.
size_t FixedSize(PrimitiveType t) {
    switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    default:
        return 0;
    }
}

// True for the records that define an object with an id of its own. Run takes these at the top
// level and ValueRecord takes them inline; references, nulls and libraries are not among them.
// ObjectRecord relies on this test having been made before it is called.
bool IsObjectRecord(uint8_t t) {
    switch (static_cast<RecordType>(t)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return true;
    default:
        return false;
    }
}

// How many member or element slots a Value fills. A run of nulls is kept as one Value, so a list
// of Values can be shorter than the slots it stands for, and positions in it have to be counted
// with this.
uint32_t Span(const Value& v) { return v.kind == Value::Kind::Null ? v.nullCount : 1; }

} // namespace

std::string RecordTypeName(uint8_t type) {
    // Indexed by the record type byte, so the order is that of the format's numbers, 0 to 17. The
    // two method records lie beyond a gap and are named separately below.
    static const char* const names[] = {"SerializedStreamHeader",
                                        "ClassWithId",
                                        "SystemClassWithMembers",
                                        "ClassWithMembers",
                                        "SystemClassWithMembersAndTypes",
                                        "ClassWithMembersAndTypes",
                                        "BinaryObjectString",
                                        "BinaryArray",
                                        "MemberPrimitiveTyped",
                                        "MemberReference",
                                        "ObjectNull",
                                        "MessageEnd",
                                        "BinaryLibrary",
                                        "ObjectNullMultiple256",
                                        "ObjectNullMultiple",
                                        "ArraySinglePrimitive",
                                        "ArraySingleObject",
                                        "ArraySingleString"};
    if (type < std::size(names)) return names[type];
    if (type == 21) return "MethodCall";
    if (type == 22) return "MethodReturn";
    return "record type " + std::to_string(type);
}

// ---------------------------------------------------------------- Object, Document

const Value* Object::Member(std::string_view name) const {
    // Only class objects have named members; for arrays and strings the answer is the same as for
    // an unknown name.
    if (kind != ObjectKind::Class || !classInfo) return nullptr;
    const auto& names = classInfo->memberNames;
    size_t index = 0;
    while (index < names.size() && names[index] != name) ++index;
    if (index == names.size()) return nullptr;
    // `members` has one entry per Value, not per name, so the slot is found by adding up spans.
    // With names A, B, C, D and values [x, null run of 2, y], D is slot 3: the spans end at 1, 3
    // and 4, and 3 < 4 picks y. B and C both give the shared null Value, whose nullCount is 2.
    size_t at = 0;
    for (const Value& v : members) {
        if (index < at + Span(v)) return &v;
        at += Span(v);
    }
    return nullptr;
}

// The pointer leads into the document's own storage, so it must not be used once the document is
// reassigned or destroyed.
const Object* Document::Find(int32_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
}

// Null means the Value is no reference. For a reference taken from a document that Read accepted,
// the object is there, because Run checks each one before it succeeds.
const Object* Document::Resolve(const Value& v) const {
    return v.kind == Value::Kind::Reference ? Find(v.id) : nullptr;
}

// Accepts one-dimensional Boolean arrays only and leaves `out` as it was when it returns false.
// The raw data has one byte per element, and any nonzero byte counts as true.
bool GetBools(const Object& obj, std::vector<bool>& out) {
    if (obj.kind != ObjectKind::PrimitiveArray || obj.elementType != PrimitiveType::Boolean ||
        obj.lengths.size() != 1)
        return false;
    out.assign(obj.raw.size(), false);
    for (size_t i = 0; i < obj.raw.size(); ++i) out[i] = obj.raw[i] != 0;
    return true;
}

// Same conditions as GetBools, for Int32. PrimitiveElements keeps the elements as raw stream
// bytes, and this is where they are decoded.
bool GetInt32s(const Object& obj, std::vector<int32_t>& out) {
    if (obj.kind != ObjectKind::PrimitiveArray || obj.elementType != PrimitiveType::Int32 ||
        obj.lengths.size() != 1)
        return false;
    out.assign(obj.raw.size() / 4, 0);
    for (size_t i = 0; i < out.size(); ++i) {
        // Put together byte by byte, low byte first, so the result does not depend on the
        // machine's byte order or on alignment: 2C 01 00 00 gives 300. Each byte is widened to
        // uint32_t before shifting, since a top byte of 0x80 or more would not fit a signed int
        // after a shift by 24.
        const uint8_t* p = obj.raw.data() + 4 * i;
        out[i] = static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                      uint32_t(p[3]) << 24);
    }
    return true;
}

// ---------------------------------------------------------------- the reader

class Parser {
public:
    // Neither argument is copied: the bytes and the document must outlive the parser. Its reading
    // methods return false on failure, and callers pass that straight up, so after a false the
    // position and the half-filled document are not to be used further.
    Parser(std::span<const uint8_t> bytes, Document& doc) : b_(bytes), doc_(doc) {}

    bool Run();
    std::string error;

private:
    size_t Left() const { return b_.size() - pos_; }

    // Keeps the first message only, as that one was made where the trouble began. It returns false
    // so that a caller can report and leave in one statement.
    bool Fail(const std::string& what) {
        if (error.empty()) error = "at byte " + std::to_string(pos_) + ": " + what;
        return false;
    }
    bool Need(size_t n, const char* what) {
        // Compares with what is left instead of adding n to pos_, which could wrap around for a
        // huge n. Since pos_ moves forward only after such a check, it never passes the end and
        // Left() cannot underflow.
        if (n <= Left()) return true;
        return Fail(std::string("the stream ends inside ") + what);
    }
    bool U8(uint8_t& v, const char* what) {
        if (!Need(1, what)) return false;
        v = b_[pos_++];
        return true;
    }
    // Reads n bytes, low byte first, into the low end of `v`; n must be at most 8, or the shift
    // would exceed the 64 bits.
    bool Le(size_t n, uint64_t& v, const char* what) {
        if (!Need(n, what)) return false;
        v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t(b_[pos_ + i]) << (8 * i);
        pos_ += n;
        return true;
    }
    bool I32(int32_t& v, const char* what) {
        uint64_t u;
        if (!Le(4, u, what)) return false;
        v = static_cast<int32_t>(static_cast<uint32_t>(u));
        return true;
    }
    /// A count that must not be negative.
    bool Count(int32_t& v, const char* what) {
        // Callers cast the result to an unsigned type, where a negative count would turn into an
        // enormous one.
        if (!I32(v, what)) return false;
        if (v < 0) return Fail(std::string("negative ") + what + " " + std::to_string(v));
        return true;
    }
    bool String(std::string& out, const char* what);
    bool Utf8Char(std::string& out);
    bool ReadPrimitive(PrimitiveType t, PrimitiveValue& out);
    bool PrimitiveTypeByte(PrimitiveType& out, bool allowString);
    bool AdditionalInfo(BinaryType bt, PrimitiveType& pt);

    bool Library();
    bool ValueRecord(uint8_t type, uint32_t maxNulls, Value& out);
    bool ObjectRecord(uint8_t type, int32_t& id);
    bool Class(uint8_t type, int32_t& id);
    bool ClassInfoRecord(ClassInfo& ci, int32_t& id);
    bool MemberTypes(ClassInfo& ci);
    bool Members(Object& o);
    bool PrimitiveElements(Object& o);
    bool RecordElements(Object& o);
    bool ArrayRecord(uint8_t type, int32_t& id);
    bool Add(Object&& o);

    std::span<const uint8_t> b_;
    size_t pos_ = 0;
    int depth_ = 0;
    Document& doc_;
    // Class layouts by the id of the object that brought them in. They are shared, so a thousand
    // objects of one class hold one list of member names between them.
    std::map<int32_t, std::shared_ptr<const ClassInfo>> metadata_;
};

bool Parser::String(std::string& out, const char* what) {
    // LengthPrefixedString: the byte length in 7-bit groups, low group first (at most 2^31 - 1).
    uint32_t length = 0;
    // Each byte gives 7 bits, and its top bit says that another follows: AC 02 is 0x2C + (2 << 7)
    // = 300. Four bytes give 28 bits, so the fifth may add only 3. Its limit of 0x07 also rules
    // out a continuation bit there, which ends the loop and keeps the shift within 32 bits.
    for (int i = 0;; ++i) {
        uint8_t byte;
        if (!U8(byte, what)) return false;
        if (i == 4 && byte > 0x07) return Fail(std::string("the length of the ") + what + " is out of range");
        length |= uint32_t(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) break;
    }
    // Checked before the assignment, so a false length cannot cause a large allocation or a read
    // past the end.
    if (length > Left())
        return Fail(std::string("the ") + what + " claims " + std::to_string(length) +
                    " bytes, more than the rest of the stream");
    out.assign(reinterpret_cast<const char*>(b_.data() + pos_), length);
    pos_ += length;
    return true;
}

// A Char has no length in front of it; the lead byte's high bits tell how many bytes it takes. A
// lead of E2, for example, matches the 0xE0 pattern and means 3 bytes in all.
bool Parser::Utf8Char(std::string& out) {
    uint8_t lead;
    if (!U8(lead, "a Char value")) return false;
    size_t n = lead < 0x80             ? 1
               : (lead & 0xE0) == 0xC0 ? 2
               : (lead & 0xF0) == 0xE0 ? 3
               : (lead & 0xF8) == 0xF0 ? 4
                                       : 0;
    if (n == 0) return Fail("a Char value that is not UTF-8");
    // Steps back onto the lead byte, so that the check and the copy below cover the whole
    // character.
    --pos_;
    if (!Need(n, "a Char value")) return false;
    out.assign(reinterpret_cast<const char*>(b_.data() + pos_), n);
    pos_ += n;
    return true;
}

// Reads a value without a record byte in front of it, and widens it so that few kinds are left for
// callers: unsigned and signed integers to 64 bits, Single to double, Char and Decimal to text.
bool Parser::ReadPrimitive(PrimitiveType t, PrimitiveValue& out) {
    uint64_t u = 0;
    switch (t) {
    case PrimitiveType::Boolean:
        if (!Le(1, u, "a Boolean value")) return false;
        out = u != 0;
        return true;
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64:
        if (!Le(FixedSize(t), u, "an unsigned value")) return false;
        out = u;
        return true;
    case PrimitiveType::SByte:
    case PrimitiveType::Int16:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: {
        // The bytes land in the low end of `u`, so a narrow negative value needs its upper bits
        // filled. SByte FE has bit 7 set and becomes FF..FE, which is -2. Eight-byte values are
        // left out because a shift by 64 is undefined. TimeSpan and DateTime come out as their 64
        // bits, not interpreted.
        size_t n = FixedSize(t);
        if (!Le(n, u, "an integer value")) return false;
        // Sign-extend from n bytes.
        if (n < 8 && (u >> (8 * n - 1)) & 1) u |= ~uint64_t(0) << (8 * n);
        out = static_cast<int64_t>(u);
        return true;
    }
    case PrimitiveType::Single: {
        if (!Le(4, u, "a Single value")) return false;
        uint32_t bits = static_cast<uint32_t>(u);
        float f;
        // Copying the bits is the defined way to reinterpret them; the widening to double that
        // follows is exact.
        std::memcpy(&f, &bits, 4);
        out = static_cast<double>(f);
        return true;
    }
    case PrimitiveType::Double: {
        if (!Le(8, u, "a Double value")) return false;
        double d;
        std::memcpy(&d, &u, 8);
        out = d;
        return true;
    }
    case PrimitiveType::Char: {
        std::string s;
        if (!Utf8Char(s)) return false;
        out = std::move(s);
        return true;
    }
    // The stream itself holds a Decimal as text, and it stays text here, so no digits are lost in
    // a conversion.
    case PrimitiveType::Decimal: {
        std::string s;
        if (!String(s, "Decimal value")) return false;
        out = std::move(s);
        return true;
    }
    default:
        return Fail("a raw value of primitive type " + std::to_string(static_cast<int>(t)));
    }
}

// Null is refused everywhere. String is refused unless the caller allows it, and the callers in
// the parser do not: a string value comes as a record of its own, not as raw bytes.
bool Parser::PrimitiveTypeByte(PrimitiveType& out, bool allowString) {
    uint8_t t;
    if (!U8(t, "a primitive type")) return false;
    if (!IsPrimitiveType(t) || t == uint8_t(PrimitiveType::Null) ||
        (!allowString && t == uint8_t(PrimitiveType::String)))
        return Fail("primitive type " + std::to_string(t) + " is not valid here");
    out = static_cast<PrimitiveType>(t);
    return true;
}

// Reads what follows a member or element type byte. Class names and library ids are dropped but
// still have to be consumed, or the next read would start in the middle of them. `pt` is set for
// the two primitive kinds only and otherwise keeps the caller's value.
bool Parser::AdditionalInfo(BinaryType bt, PrimitiveType& pt) {
    switch (bt) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        return PrimitiveTypeByte(pt, false);
    case BinaryType::SystemClass: {
        std::string name;
        return String(name, "system class name");
    }
    case BinaryType::Class: {
        std::string name;
        int32_t library;
        return String(name, "class name") && I32(library, "library id");
    }
    default:
        return true;
    }
}

bool Parser::Add(Object&& o) {
    // Copied first, because `o` is moved from in the next statement and the error message still
    // needs the id.
    int32_t id = o.id;
    if (!doc_.objects_.emplace(id, std::move(o)).second)
        return Fail("object id " + std::to_string(id) + " appears twice");
    return true;
}

bool Parser::Library() {
    int32_t id;
    std::string name;
    if (!I32(id, "a library id") || !String(name, "library name")) return false;
    if (!doc_.libraries_.emplace(id, std::move(name)).second)
        return Fail("library id " + std::to_string(id) + " appears twice");
    return true;
}

// Reads the record that fills one or more slots of a class or an array. `maxNulls` is the number
// of slots still open, counting the current one.
bool Parser::ValueRecord(uint8_t type, uint32_t maxNulls, Value& out) {
    // A library record may precede the record of an object written inline.
    while (type == uint8_t(RecordType::BinaryLibrary)) {
        if (!Library() || !U8(type, "a record type")) return false;
    }
    // The null cases below set only the count and rely on a fresh Value being a null.
    out = Value{};
    switch (static_cast<RecordType>(type)) {
    case RecordType::ObjectNull:
        out.nullCount = 1;
        return true;
    case RecordType::ObjectNullMultiple256:
    case RecordType::ObjectNullMultiple: {
        uint32_t n;
        if (type == uint8_t(RecordType::ObjectNullMultiple256)) {
            uint8_t n8;
            if (!U8(n8, "a null count")) return false;
            n = n8;
        } else {
            int32_t n32;
            if (!I32(n32, "a null count")) return false;
            // A negative count becomes 0 and is refused along with a real 0, which would fill no
            // slot. A run longer than maxNulls is refused because callers advance by it: at slot 2
            // of 5, a run of 4 would carry Members past the end of the member lists.
            n = n32 < 0 ? 0 : static_cast<uint32_t>(n32);
        }
        if (n == 0 || n > maxNulls)
            return Fail("a run of " + std::to_string(n) + " nulls where " + std::to_string(maxNulls) +
                        " values are left");
        out.nullCount = n;
        return true;
    }
    // The id may belong to an object that comes later in the stream, so it is not looked up here;
    // Run does that at the end.
    case RecordType::MemberReference:
        out.kind = Value::Kind::Reference;
        return I32(out.id, "a referenced id");
    case RecordType::MemberPrimitiveTyped:
        out.kind = Value::Kind::Primitive;
        return PrimitiveTypeByte(out.primitiveType, false) && ReadPrimitive(out.primitiveType, out.primitive);
    default:
        if (!IsObjectRecord(type))
            return Fail("a " + RecordTypeName(type) +
                        " record where a member value or array element was expected");
        // An inline object goes into the document like any other, and the Value merely refers to
        // it. Callers therefore see no difference between an object written in place and one
        // written elsewhere.
        out.kind = Value::Kind::Reference;
        return ObjectRecord(type, out.id);
    }
}

// Reads one object and reports its id for the Value that refers to it. The cases set `ok` instead
// of returning, so that depth_ goes down again on each way out of the switch. Depths 0 to 63 pass,
// which allows 64 nested objects and refuses the 65th.
bool Parser::ObjectRecord(uint8_t type, int32_t& id) {
    if (depth_ >= kMaxDepth) return Fail("objects nested more than " + std::to_string(kMaxDepth) + " deep");
    ++depth_;
    bool ok;
    switch (static_cast<RecordType>(type)) {
    case RecordType::BinaryObjectString: {
        Object o;
        o.kind = ObjectKind::String;
        ok = I32(o.id, "an object id") && String(o.text, "string value");
        // Taken before Add moves the object away.
        id = o.id;
        ok = ok && Add(std::move(o));
        break;
    }
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        ok = ArrayRecord(type, id);
        break;
    default:
        ok = Class(type, id);
        break;
    }
    --depth_;
    return ok;
}

bool Parser::ClassInfoRecord(ClassInfo& ci, int32_t& id) {
    int32_t count;
    if (!I32(id, "an object id") || !String(ci.name, "class name") || !Count(count, "member count"))
        return false;
    // Every member name takes at least one byte.
    if (static_cast<size_t>(count) > Left())
        return Fail(std::to_string(count) + " members, more than the rest of the stream could name");
    ci.memberNames.resize(static_cast<size_t>(count));
    for (std::string& name : ci.memberNames)
        if (!String(name, "member name")) return false;
    return true;
}

// The type bytes of all members come first, then the extra information of those that have any, in
// the same order; hence two loops. An Int32, a string and a Boolean member are stored as 0, 1, 0
// followed by 8, 1, the string adding nothing.
bool Parser::MemberTypes(ClassInfo& ci) {
    size_t n = ci.memberNames.size();
    if (!Need(n, "the member types")) return false;
    ci.typed = true;
    ci.memberTypes.resize(n);
    // Null marks the members without a primitive type; AdditionalInfo overwrites it for the
    // others.
    ci.memberPrimitiveTypes.assign(n, PrimitiveType::Null);
    for (size_t i = 0; i < n; ++i) {
        uint8_t bt = b_[pos_++];
        if (bt > uint8_t(BinaryType::PrimitiveArray))
            return Fail("unknown member type " + std::to_string(bt));
        ci.memberTypes[i] = static_cast<BinaryType>(bt);
    }
    for (size_t i = 0; i < n; ++i)
        if (!AdditionalInfo(ci.memberTypes[i], ci.memberPrimitiveTypes[i])) return false;
    return true;
}

// Gets the layout, either from an earlier object or from the record itself, then reads the values
// by it. The layout is registered before the values, so a member written inline, such as the next
// node of a list, can already reuse it through ClassWithId. The object is added only after its
// members, so inline objects enter the document before the one that holds them.
bool Parser::Class(uint8_t type, int32_t& id) {
    auto rt = static_cast<RecordType>(type);
    std::shared_ptr<const ClassInfo> info;
    if (rt == RecordType::ClassWithId) {
        int32_t metadataId;
        if (!I32(id, "an object id") || !I32(metadataId, "a metadata id")) return false;
        // The object named here may itself have been a ClassWithId record, since each class object
        // registers its layout under its own id.
        auto it = metadata_.find(metadataId);
        if (it == metadata_.end())
            return Fail("ClassWithId refers to the class of object " + std::to_string(metadataId) +
                        ", which is not defined before it");
        info = it->second;
    } else {
        auto ci = std::make_shared<ClassInfo>();
        if (!ClassInfoRecord(*ci, id)) return false;
        bool typed =
            rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::SystemClassWithMembersAndTypes;
        if (typed && !MemberTypes(*ci)) return false;
        // The library id comes after the member types, so it can only be read once those are
        // consumed. System classes have none.
        if (rt == RecordType::ClassWithMembersAndTypes || rt == RecordType::ClassWithMembers) {
            if (!I32(ci->libraryId, "a library id")) return false;
            if (!doc_.libraries_.count(ci->libraryId))
                return Fail("class " + ci->name + " refers to library " + std::to_string(ci->libraryId) +
                            ", which is not defined before it");
        }
        info = std::move(ci);
    }
    // Later ClassWithId records may reuse this layout by naming this object.
    metadata_.emplace(id, info);
    Object o;
    o.kind = ObjectKind::Class;
    o.id = id;
    o.classInfo = std::move(info);
    if (!Members(o)) return false;
    return Add(std::move(o));
}

bool Parser::Members(Object& o) {
    const ClassInfo& ci = *o.classInfo;
    const size_t n = ci.memberNames.size();
    // Counts slots, not Values: a run of two nulls at slot 1 moves it to 3 while adding a single
    // entry to `members`.
    size_t i = 0;
    while (i < n) {
        Value v;
        // A member declared primitive is stored as bare bytes with no record type in front. In an
        // untyped layout nothing is known in advance, so each value has to come as a record.
        if (ci.typed && ci.memberTypes[i] == BinaryType::Primitive) {
            v.kind = Value::Kind::Primitive;
            v.primitiveType = ci.memberPrimitiveTypes[i];
            if (!ReadPrimitive(v.primitiveType, v.primitive)) return false;
        } else {
            uint8_t type;
            if (!U8(type, "a member value") || !ValueRecord(type, static_cast<uint32_t>(n - i), v))
                return false;
            // A null run may reach over several members, so each one it covers is checked. The
            // index stays in range because ValueRecord limits the run to n - i.
            if (ci.typed && v.kind == Value::Kind::Null)
                for (size_t k = i; k < i + v.nullCount; ++k)
                    if (ci.memberTypes[k] == BinaryType::Primitive)
                        return Fail("a null for the primitive member " + ci.memberNames[k] + " of " +
                                    ci.name);
        }
        // The span is taken before the move, while `v` is still whole.
        i += Span(v);
        o.members.push_back(std::move(v));
    }
    return true;
}

// Elements of fixed size are copied as one block of stream bytes into `raw` and decoded later by
// whoever needs them; Char and Decimal elements vary in size and are read one by one into `texts`.
bool Parser::PrimitiveElements(Object& o) {
    size_t size = FixedSize(o.elementType);
    if (size > 0) {
        // Dividing avoids a product that could overflow. With 10 bytes left and 4-byte elements,
        // 10 / 4 = 2, so a length of 3 is refused.
        if (o.length > Left() / size)
            return Fail("an array of " + std::to_string(o.length) +
                        " elements, more than the rest of the stream holds");
        const uint8_t* p = b_.data() + pos_;
        o.raw.assign(p, p + size_t(o.length) * size);
        pos_ += size_t(o.length) * size;
        return true;
    }
    if (o.elementType != PrimitiveType::Char && o.elementType != PrimitiveType::Decimal)
        return Fail("an array of primitive type " + std::to_string(int(o.elementType)));
    // Each Char or Decimal takes at least one byte.
    if (o.length > Left())
        return Fail("an array of " + std::to_string(o.length) +
                    " elements, more than the rest of the stream holds");
    for (uint32_t i = 0; i < o.length; ++i) {
        PrimitiveValue p;
        if (!ReadPrimitive(o.elementType, p)) return false;
        o.texts.push_back(std::get<std::string>(std::move(p)));
    }
    return true;
}

bool Parser::RecordElements(Object& o) {
    // As in Members, a null run is one entry for many slots, so an array of 1000 nulls can be a
    // single Value. For that reason `length` cannot be checked against the bytes left, and no
    // space is reserved for it: the list grows only with the records actually read.
    uint32_t i = 0;
    while (i < o.length) {
        uint8_t type;
        Value v;
        if (!U8(type, "an array element") || !ValueRecord(type, o.length - i, v)) return false;
        i += Span(v);
        o.elements.push_back(std::move(v));
    }
    return true;
}

bool Parser::ArrayRecord(uint8_t type, int32_t& id) {
    auto rt = static_cast<RecordType>(type);
    Object o;
    if (!I32(o.id, "an object id")) return false;
    id = o.id;
    if (rt == RecordType::BinaryArray) {
        uint8_t arrayType;
        int32_t rank;
        if (!U8(arrayType, "the array type")) return false;
        if (arrayType > 5) return Fail("unknown array type " + std::to_string(arrayType));
        if (!Count(rank, "array rank")) return false;
        // Each dimension's length takes 4 bytes, so this bounds the rank by the stream before
        // space is made for it.
        if (rank == 0 || static_cast<size_t>(rank) > Left() / 4)
            return Fail("an array of rank " + std::to_string(rank));
        // Checked after every factor: the running product and the next length are both below 2^31,
        // so their product fits 64 bits. Lengths 3 and 4 give 12, while 65536 and 65536 give 2^32
        // and are refused.
        uint64_t total = 1;
        o.lengths.resize(static_cast<size_t>(rank));
        for (int32_t& length : o.lengths) {
            if (!Count(length, "array length")) return false;
            total *= static_cast<uint64_t>(length);
            if (total > uint64_t(std::numeric_limits<int32_t>::max()))
                return Fail("an array of more than 2^31 elements");
        }
        bool offsets = arrayType >= 3; // SingleOffset, JaggedOffset, RectangularOffset carry lower bounds
        if (offsets && !Need(4 * size_t(rank), "the lower bounds")) return false;
        // The lower bounds are skipped and not kept, so an array with offsets looks to callers
        // like one that starts at 0.
        if (offsets) pos_ += 4 * size_t(rank);
        uint8_t bt;
        if (!U8(bt, "the element type")) return false;
        if (bt > uint8_t(BinaryType::PrimitiveArray))
            return Fail("unknown element type " + std::to_string(bt));
        PrimitiveType pt = PrimitiveType::Null;
        if (!AdditionalInfo(static_cast<BinaryType>(bt), pt)) return false;
        // The elements of all dimensions form one flat list in stream order; `lengths` alone keeps
        // the shape.
        o.length = static_cast<uint32_t>(total);
        if (static_cast<BinaryType>(bt) == BinaryType::Primitive) {
            o.kind = ObjectKind::PrimitiveArray;
            o.elementType = pt;
            if (!PrimitiveElements(o)) return false;
        } else {
            o.kind = ObjectKind::ObjectArray;
            if (!RecordElements(o)) return false;
        }
        return Add(std::move(o));
    }
    int32_t length;
    if (!Count(length, "array length")) return false;
    o.length = static_cast<uint32_t>(length);
    // The short array records have one dimension; noting it here lets GetBools and GetInt32s treat
    // them like a BinaryArray of rank 1.
    o.lengths = {length};
    if (rt == RecordType::ArraySinglePrimitive) {
        o.kind = ObjectKind::PrimitiveArray;
        // Here the element type follows the length directly, without the member type byte a
        // BinaryArray has.
        if (!PrimitiveTypeByte(o.elementType, false) || !PrimitiveElements(o)) return false;
    } else {
        o.kind = ObjectKind::ObjectArray;
        if (!RecordElements(o)) return false;
    }
    return Add(std::move(o));
}

// Drives the whole parse. Only libraries and objects may stand at the top level, because
// references, nulls and primitive values are consumed inside the object they belong to.
bool Parser::Run() {
    uint8_t type;
    if (!U8(type, "the header")) return false;
    if (type != uint8_t(RecordType::SerializedStreamHeader))
        return Fail("not an MS-NRBF stream: it starts with a " + RecordTypeName(type) +
                    " record, not a SerializedStreamHeader");
    int32_t headerId, major, minor;
    if (!I32(doc_.rootId_, "the header") || !I32(headerId, "the header") || !I32(major, "the header") ||
        !I32(minor, "the header"))
        return false;
    if (major != 1 || minor != 0)
        return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) +
                    ", expected 1.0");
    // Ends at MessageEnd and does not look at bytes after it; running out of bytes first is an
    // error.
    for (;;) {
        if (!U8(type, "a record type (the stream has no MessageEnd)")) return false;
        if (type == uint8_t(RecordType::MessageEnd)) break;
        if (type == uint8_t(RecordType::BinaryLibrary)) {
            if (!Library()) return false;
        } else if (IsObjectRecord(type)) {
            int32_t id;
            if (!ObjectRecord(type, id)) return false;
        } else {
            return Fail("a " + RecordTypeName(type) + " record at the top level of the stream");
        }
    }
    // This check and the one for references wait until all records are read, since an object may
    // be named before it appears. WriteClassOfArrays itself writes the root with references to
    // arrays that come after it.
    if (!doc_.Find(doc_.rootId_))
        return Fail("the root object " + std::to_string(doc_.rootId_) + " is not in the stream");
    // Every reference must name an object of this stream.
    for (const auto& [id, o] : doc_.objects_)
        for (const auto* values : {&o.members, &o.elements})
            for (const Value& v : *values)
                if (v.kind == Value::Kind::Reference && !doc_.objects_.count(v.id))
                    return Fail("object " + std::to_string(id) + " refers to object " + std::to_string(v.id) +
                                ", which is not in the stream");
    return true;
}

// On failure `out` is emptied again, so a caller never sees a partly read document. `error` is
// written only then; on success it keeps what it held before.
bool Read(std::span<const uint8_t> bytes, Document& out, std::string& error) {
    out = Document{};
    Parser p(bytes, out);
    if (p.Run()) return true;
    out = Document{};
    error = p.error;
    return false;
}

// ---------------------------------------------------------------- the writer

namespace {

// The writing counterpart of the parser's reading helpers: integers low byte first, strings with
// their length in 7-bit groups.
class Bytes {
public:
    void U8(uint8_t v) { out.push_back(v); }
    void I32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void String(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        // The continuation bit is set while higher bits remain: 300 gives AC, then 02. As a
        // do-while it also writes the single 0 byte that an empty string needs.
        do {
            uint8_t group = n & 0x7F;
            n >>= 7;
            U8(n ? group | 0x80 : group);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> out;
};

} // namespace

// Writes the fields in the order Parser::Class reads them, after the library record the class
// refers to. Ids are fixed by position: 1 for the root, 2 for the library, and 3 onward for the
// arrays, so two members get arrays 3 and 4.
std::vector<uint8_t> WriteClassOfArrays(std::string_view libraryName, std::string_view className,
                                        std::span<const ArrayMember> members) {
    constexpr int32_t kRootId = 1, kLibraryId = 2, kFirstArrayId = 3;
    Bytes w;
    w.U8(uint8_t(RecordType::SerializedStreamHeader));
    w.I32(kRootId);
    w.I32(-1); // header id
    w.I32(1);  // major version
    w.I32(0);  // minor version

    w.U8(uint8_t(RecordType::BinaryLibrary));
    w.I32(kLibraryId);
    w.String(libraryName);

    // Tells the type by the position of the held alternative, so it depends on the Boolean vector
    // coming first in the variant. It has to agree with the get_if below, or the class would
    // declare another type than its array has.
    auto elementType = [](const ArrayMember& m) {
        return m.values.index() == 0 ? PrimitiveType::Boolean : PrimitiveType::Int32;
    };
    w.U8(uint8_t(RecordType::ClassWithMembersAndTypes));
    w.I32(kRootId);
    w.String(className);
    w.I32(static_cast<int32_t>(members.size()));
    for (const ArrayMember& m : members) w.String(m.name);
    for (size_t i = 0; i < members.size(); ++i) w.U8(uint8_t(BinaryType::PrimitiveArray));
    for (const ArrayMember& m : members) w.U8(uint8_t(elementType(m)));
    w.I32(kLibraryId);
    // The member values are only references. The ids are computed the same way as for the array
    // records in the next loop, which must keep the same order.
    for (size_t i = 0; i < members.size(); ++i) {
        w.U8(uint8_t(RecordType::MemberReference));
        w.I32(kFirstArrayId + static_cast<int32_t>(i));
    }

    for (size_t i = 0; i < members.size(); ++i) {
        const ArrayMember& m = members[i];
        w.U8(uint8_t(RecordType::ArraySinglePrimitive));
        w.I32(kFirstArrayId + static_cast<int32_t>(i));
        if (const auto* bools = std::get_if<std::vector<bool>>(&m.values)) {
            w.I32(static_cast<int32_t>(bools->size()));
            w.U8(uint8_t(PrimitiveType::Boolean));
            for (bool b : *bools) w.U8(b ? 1 : 0);
        } else {
            const auto& ints = std::get<std::vector<int32_t>>(m.values);
            w.I32(static_cast<int32_t>(ints.size()));
            w.U8(uint8_t(PrimitiveType::Int32));
            for (int32_t v : ints) w.I32(v);
        }
    }
    w.U8(uint8_t(RecordType::MessageEnd));
    // `out` is a member of a local object, so a plain return would copy it; the move hands over
    // the buffer.
    return std::move(w.out);
}

} // namespace ew::nrbf
