#pragma once
// MS-NRBF, the .NET Remoting Binary Format: a stream of records that together hold one object
// graph. The writer produces one object whose members are all primitive arrays, laid out record for
// record as .NET's BinaryFormatter lays it out. The reader parses streams of records in general (the
// class, array, string, null, reference and primitive records; not the remoting method calls) into a
// table of objects by id.
//
// The reader treats every stream as hostile: a damaged stream (cut at any byte, wrong record types,
// lengths larger than the stream, references to missing ids, nesting without end) is a clean failure
// with a reason. It never reads past the buffer, and everything it allocates is bounded by a constant
// factor of the stream's size: a length is believed only when the bytes that would hold it are there,
// and runs of nulls stay runs. Nothing in it follows references recursively, so cycles in the object
// graph are harmless.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ew::nrbf {

/// The first byte of each record.
enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

/// The kind of a class member or array element, as a class record's member types give it.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// One primitive value: Boolean as bool; signed integers, TimeSpan and DateTime (raw 64-bit ticks)
/// as int64_t; unsigned integers as uint64_t; Single and Double as double; Char (UTF-8) and Decimal
/// (its text) as std::string.
using PrimitiveValue = std::variant<bool, int64_t, uint64_t, double, std::string>;

/// A member value or array element.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    /// Null: how many consecutive members or elements this null stands for (ObjectNullMultiple).
    uint32_t nullCount = 1;
    /// Reference: the id of the object meant. Objects written inline are kept in the table too and
    /// referred to by their id.
    int32_t id = 0;
    PrimitiveType primitiveType = PrimitiveType::Null; ///< Primitive
    PrimitiveValue primitive;                          ///< Primitive
};

/// The layout of a class, shared by every object of it (ClassWithId records reuse it).
struct ClassInfo {
    std::string name;
    /// The library (assembly) that defines it; -1 for the system library.
    int32_t libraryId = -1;
    std::vector<std::string> memberNames;
    /// Whether the record carried member types; without them every member value is a record.
    bool typed = false;
    std::vector<BinaryType> memberTypes;             ///< typed classes: one per member
    std::vector<PrimitiveType> memberPrimitiveTypes; ///< typed classes: Primitive and PrimitiveArray members
};

enum class ObjectKind : uint8_t { Class, PrimitiveArray, ObjectArray, String };

/// One object of the stream.
struct Object {
    ObjectKind kind = ObjectKind::Class;
    int32_t id = 0;

    // Class
    std::shared_ptr<const ClassInfo> classInfo;
    /// Member values in member order; a null run covers `nullCount` members.
    std::vector<Value> members;
    /// The value of the member `name`, or null when the class has no such member.
    const Value* Member(std::string_view name) const;

    // PrimitiveArray, ObjectArray
    /// Length of each dimension (one for single-dimension arrays).
    std::vector<int32_t> lengths;
    /// Number of elements over all dimensions.
    uint32_t length = 0;
    PrimitiveType elementType = PrimitiveType::Null; ///< PrimitiveArray
    /// PrimitiveArray of a fixed-size type: the elements exactly as stored (little-endian).
    std::vector<uint8_t> raw;
    /// PrimitiveArray of Char or Decimal: one text per element.
    std::vector<std::string> texts;
    /// ObjectArray: the elements; a null run covers `nullCount` elements.
    std::vector<Value> elements;

    // String
    std::string text;
};

/// A parsed stream: its objects by id, the libraries by id, and the root.
class Document {
public:
    int32_t RootId() const { return rootId_; }
    /// The root object (never null in a document that Read filled).
    const Object* Root() const { return Find(rootId_); }
    /// The object with `id`, or null.
    const Object* Find(int32_t id) const;
    /// The object a value stands for: the object its reference names; null for nulls and primitives.
    const Object* Resolve(const Value& v) const;
    /// Library names by library id.
    const std::map<int32_t, std::string>& Libraries() const { return libraries_; }
    const std::map<int32_t, Object>& Objects() const { return objects_; }

private:
    friend class Parser;
    int32_t rootId_ = 0;
    std::map<int32_t, Object> objects_;
    std::map<int32_t, std::string> libraries_;
};

/// Parses a whole stream, from its header record to its MessageEnd record (bytes after it are not
/// read). Returns false with `error` ("at byte N: what was wrong") when the stream is damaged; `out`
/// is then left empty.
bool Read(std::span<const uint8_t> bytes, Document& out, std::string& error);

/// The elements of a single-dimension Boolean array; false when `obj` is something else.
bool GetBools(const Object& obj, std::vector<bool>& out);
/// The elements of a single-dimension Int32 array; false when `obj` is something else.
bool GetInt32s(const Object& obj, std::vector<int32_t>& out);

/// Names a record type for error messages ("ClassWithMembersAndTypes", or "record type 42").
std::string RecordTypeName(uint8_t type);

/// One member of a class written by WriteClassOfArrays.
struct ArrayMember {
    std::string name;
    std::variant<std::vector<bool>, std::vector<int32_t>> values;
};

/// Writes a stream holding one object of class `className` from the library `libraryName` (an
/// assembly's full name), whose members are primitive arrays:
///
///   SerializedStreamHeader (root id 1, header id -1, version 1.0)
///   BinaryLibrary (id 2, libraryName)
///   ClassWithMembersAndTypes (id 1, className, the member names, every member a PrimitiveArray of
///       its element type, library 2), then one MemberReference per member, to ids 3, 4, ...
///   ArraySinglePrimitive per member in member order (ids 3, 4, ...)
///   MessageEnd
std::vector<uint8_t> WriteClassOfArrays(std::string_view libraryName, std::string_view className,
                                        std::span<const ArrayMember> members);

} // namespace ew::nrbf
