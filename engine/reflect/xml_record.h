#pragma once
// Reads and writes described records as XML documents laid out the way the
// resource server's documents are:
//
//   <FileServerGroup>                      root element named after the record
//     <ServerList>                         a list field: element named after the field
//       <FileHostInfo>                     one element per item, named after the item type
//         <RootPath>http://h/</RootPath>   every other field: a child element
//         <Order>1</Order>                 numbers in decimal, "." as decimal point
//         <Kind>GameFile</Kind>            enumerations by their exact name
//       </FileHostInfo>
//     </ServerList>
//   </FileServerGroup>
//
// Fields are looked up by exact name in any order; the first element of a
// name counts; elements that name no field are ignored; an absent element, or
// one marked xsi:nil="true", leaves the field at its default. Namespace
// declarations on the root are allowed and ignored. Items of a list whose
// element name is not the item type's are skipped. Characters XML forbids are
// let through, but a character reference to U+0000, to a surrogate or past
// U+10FFFF is refused. One root element, and no text outside it. A value
// that cannot be read fails the whole document.
//
// Item element names of the built-in types: boolean, byte, unsignedByte,
// short, unsignedShort, int, unsignedInt, long, unsignedLong, float, double,
// string; an enumeration or record uses its own name; a nested list
// "ArrayOf<Item>".
#include <optional>
#include <string>
#include <string_view>

#include "engine/reflect/type_descriptor.h"

namespace engine::reflect {

struct XmlReadFailure {
  std::string message;  // e.g. "There is an error in XML document (FileServerGroup/ServerList/FileHostInfo[0]/Order): ..."
  std::string trace;    // where it failed
};

// Fills `target` (a live record of type `record`) from `text`. Nothing on
// success; on failure `target` may be partly filled and should be dropped.
std::optional<XmlReadFailure> ReadXml(std::string_view text, const TypeDescriptor& record, void* target);

template <class T>
std::optional<XmlReadFailure> ReadXml(std::string_view text, T& target) {
  return ReadXml(text, TypeOf<T>(), &target);
}

// The document for a record, with an XML declaration and two-space indents.
std::string WriteXml(const TypeDescriptor& record, const void* value);

template <class T>
std::string WriteXml(const T& value) {
  return WriteXml(TypeOf<T>(), &value);
}

// The element name of one item of a list of this type.
std::string XmlItemName(const TypeDescriptor& type);

}  // namespace engine::reflect
