#pragma once
// The Laue-class dialogue: which Laue class the analysis is to test the extinction
// symbols of.

// Prints the menu once and reads answers until one starts with an accepted letter,
// which it returns; a wrong answer is asked again without the menu. Stops the program
// when the console input ends first.
char read_laue_class_letter();
