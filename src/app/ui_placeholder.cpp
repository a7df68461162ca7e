// Keeps the UI library non-empty until its first view lands.
namespace tavrune { void uiLibraryAnchor() {} }
