// Exports of the test libraries that lack names (their .def lists what they
// export): every export is this one function, which is never called.
extern "C" int StubExport() { return 0; }
