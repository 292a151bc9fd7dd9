// The parser of header declarations on the shapes the public headers use:
// what it must find, with the kind the generated program uses it by, and
// what it must pass over.

#include "tests/library/header_declarations.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Short labels for the expected lines, where "member" stands for member_function. The return after
// the switch covers a value outside the enumerators.
const char* kind_name(Declaration::Kind kind) {
  switch (kind) {
    case Declaration::Kind::function: return "function";
    case Declaration::Kind::member_function: return "member";
    case Declaration::Kind::constructor: return "constructor";
    case Declaration::Kind::destructor: return "destructor";
    case Declaration::Kind::data: return "data";
  }
  return "?";
}

// "kind Scope::name(parameters) qualifiers" for every declaration.
void describe(const DeclaredScope& scope, const std::string& prefix, std::vector<std::string>& lines) {
  // Uses the same format as declaration_names with the kind in front and the same order. A scope's
  // own declarations come first, which is why case three lists options_init before Align::pick and
  // Outer::g before Outer::Inner::f.
  for (const Declaration& d : scope.declarations) {
    std::string line = std::string(kind_name(d.kind)) + " " + prefix + d.name;
    if (d.kind != Declaration::Kind::data) line += "(" + d.parameters + ")";
    if (!d.qualifiers.empty()) line += " " + d.qualifiers;
    lines.push_back(line);
  }
  for (const DeclaredScope& inner : scope.scopes) describe(inner, prefix + inner.name + "::", lines);
}

// Each header is read into a fresh root, so cases cannot merge into each other.
std::vector<std::string> described(const std::string& header) {
  DeclaredScope root;
  add_declarations(header, root);
  std::vector<std::string> lines;
  describe(root, "", lines);
  return lines;
}

struct Case {
  const char* name;
  const char* header;
  std::vector<std::string> declarations;
};

// Together the four headers cover names in parentheses, default arguments, initialiser lists,
// operators, merged namespaces and C linkage. The last case is a header where every line must
// yield nothing. Within the Put case, the spaces inside a copied group show joined's effect on the
// parameters.
const Case CASES[] = {
    {"functions, names in parentheses and default arguments",
     R"(#pragma once
        #define TRESSLIN_API __attribute__((visibility("default")))
        // A comment with a declaration: int not_this(int x);
        TRESSLIN_API HDC GetDC(HWND window);
        constexpr COLORREF(RGB)(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (b << 16); }
        inline std::u16string_view view(BSTR text) { return {text, length(text)}; }
        long Draw(HDC dc, long x = 0, RECT* clip = nullptr, bool smooth = pick(1, 2));
        void Put(std::map<int, int> values = {}, int (*compare)(int a, int b) = nullptr);
        const char* tresslin_version(void);)",
     {"function GetDC(HWND window)", "function RGB(BYTE r, BYTE g, BYTE b)", "function view(BSTR text)",
      "function Draw(HDC dc, long x, RECT * clip, bool smooth)",
      "function Put(std :: map < int, int > values, int ( * compare ) ( int a , int b ))",
      "function tresslin_version(void)"}},
    {"members of a class, by kind",
     R"(class TRESSLIN_API Image : public Base, private Other {
         public:
          explicit Image(int width = 0);
          Image(const Image& other) : Base(other), width_{other.width_} { copy(other); }
          virtual ~Image();
          Image& operator=(const Image& other);
          bool operator==(const Image& other) const;
          static float Kernel(float x);
          static int count;
          long Width() const { return width_; }
         protected:
          void Take(Image&& other) noexcept;
         private:
          int width_ = 0;
          BYTE plane_[4] = {};
        };)",
     {"constructor Image::Image(int width)", "constructor Image::Image(const Image & other)",
      "destructor Image::~Image()", "member Image::operator=(const Image & other)",
      "member Image::operator==(const Image & other) const", "function Image::Kernel(float x)", "data Image::count",
      "member Image::Width() const", "member Image::Take(Image && other) noexcept"}},
    {"namespaces, C linkage and nested classes",
     R"(namespace Align { constexpr LONG LEFT = 0; int pick(int x); }
        namespace Align { int other(); }
        #ifdef __cplusplus
        extern "C" {
        #endif
        typedef struct options { int size; } options;
        TRESSLIN_API void options_init(options* value);
        #ifdef __cplusplus
        }
        #endif
        extern "C" HRESULT DllCanUnloadNow();
        extern int shared_count;
        class Outer {
          struct Inner { void f(); };
          enum Mode { A = 1, B = A << 1 };
          void g(Mode mode);
        };)",
     {"function options_init(options * value)", "function DllCanUnloadNow()", "data shared_count",
      "function Align::pick(int x)", "function Align::other()", "member Outer::g(Mode mode)",
      "member Outer::Inner::f()"}},
    {"what declares nothing to link",
     R"(struct HDC__;
        class IDispatch;
        using HDC = HDC__*;
        typedef int INT;
        using Callback = HRESULT (*)(REFCLSID clsid, void** object);
        enum VARENUM : VARTYPE { VT_EMPTY = 0, VT_NULL = 1 };
        static_assert(sizeof(INT) == 4);
        constexpr HRESULT E_FAIL = make_failure(0x80004005);
        constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
        template <typename T, size_t N>
        struct Table : std::array<T, N> {
          Table() {}
          Table& operator=(const Table& other) { return copy(other); }
        };
        template <class T> T twice(T x) { return x + x; }
        struct GUID {
          DWORD Data1;
          friend bool operator==(const GUID&, const GUID&) = default;
          friend class Other;
        };
        struct EXCEPINFO { HRESULT (*deferred)(EXCEPINFO*); union { int a; struct { void* p; } record; }; };
        class IUnknown {
         public:
          virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
          IUnknown(const IUnknown&) = delete;
          IUnknown() = default;
          static constexpr DWORD LIMIT = 4;
        };)",
     {}},
};

TEST(HeaderDeclarations, FindWhatAProgramLinksTo) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    // The whole vectors are compared, so a missing line, an extra line or a different order each
    // fail.
    EXPECT_EQ(described(c.header), c.declarations);
  }
}

TEST(HeaderDeclarations, NameTheClassesWithTheirScopes) {
  DeclaredScope root;
  // Namespace N is not listed. "struct C;" is a forward declaration, while "struct D {}" has a
  // body and counts as a class.
  add_declarations("namespace N { class A { struct B { int x; }; }; }\nstruct C;\nstruct D {};", root);
  EXPECT_EQ(class_names(root), (std::vector<std::string>{"N::A", "N::A::B", "D"}));
}

TEST(HeaderDeclarations, RefuseUnbalancedText) {
  // These cover a class never closed, a stray "}", a member without its ";", a namespace without a
  // body and initialisers that end before the body.
  for (const char* text : {"class A { void f();", "void f(); };", "struct A { int x }", "namespace N", "A() : x(1), y"}) {
    SCOPED_TRACE(text);
    DeclaredScope root;
    EXPECT_THROW(add_declarations(text, root), std::runtime_error);
  }
}

}  // namespace
