// The source of the targets that make the precompiled headers of the test binaries
// (see the top-level CMakeLists.txt); it holds nothing of its own.
