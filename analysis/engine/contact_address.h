#pragma once
// Where users report a situation the program cannot handle.
constexpr const char* maintainer_contact = "the vantrel maintainers <vantrel-maintainers@lists.example.org>";
