#pragma once
// The order that the document schema gives to the children of the property
// elements the engine writes into, and the helpers that keep it: a child is
// always inserted at its place, never appended.
#include <pugixml.hpp>

#include <string_view>
#include <vector>

namespace word::schema {

// The children of an element in schema order (empty when the engine does
// not know the element or its children may come in any order).
const std::vector<std::string_view>& childOrder(std::string_view element);

// The child `name` of `parent`, created at its schema place when missing.
pugi::xml_node child(pugi::xml_node parent, const char* name);

// Whether the children of `element` follow the schema order; on a fault,
// `badChild` names the child out of place.
bool inOrder(pugi::xml_node element, std::string_view* badChild = nullptr);

// The property element of a run, paragraph, cell, row or table (w:rPr,
// w:pPr, w:tcPr, w:trPr, w:tblPr), created as the first child when missing.
pugi::xml_node properties(pugi::xml_node owner);

} // namespace word::schema
