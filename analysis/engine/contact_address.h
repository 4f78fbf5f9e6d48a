#pragma once
// Where users report a situation the program cannot handle. The project has no mailing
// address of its own: problems go to the issue tracker of its repository, as the
// README's "Reporting problems" says.
constexpr const char* maintainer_contact =
    "the vantrel developers, through the issue tracker of the project's repository (README.md, Reporting problems)";
