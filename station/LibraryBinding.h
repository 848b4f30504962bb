#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>

// Binding of the station's outside libraries by name. A binding class lists
// its function pointers with their exported names in ForEachFunction; every
// one is resolved, and a single missing export makes the whole library count
// as not found, so no caller can ever reach a null pointer. Functions a later
// library added are listed in ForEachOptionalFunction: resolved where the
// library has them, null (and to be checked by the caller) where it has not.
namespace LibraryBinding
{
// Loads baseName from dir (empty: the program's own folder), else from the
// system's library path. Null on failure, with the loader's messages in error.
std::unique_ptr<QLibrary> Open(const char* baseName, const QString& dir, QString* error);

template <class Binding> void ClearAll(Binding& binding)
{
    binding.ForEachFunction([](auto& pointer, const char*) { pointer = nullptr; });
    binding.ForEachOptionalFunction([](auto& pointer, const char*) { pointer = nullptr; });
}

template <class Binding> bool AllSet(Binding& binding)
{
    bool complete = true;
    binding.ForEachFunction(
        [&](auto& pointer, const char*)
        {
            if (!pointer)
                complete = false;
        });
    return complete;
}

// Opens the library and resolves every function of the binding. On failure
// all pointers are null, the library is unloaded and error says why.
template <class Binding>
std::unique_ptr<QLibrary> Load(Binding& binding, const char* baseName, const QString& dir, QString* error)
{
    ClearAll(binding);
    error->clear();
    std::unique_ptr<QLibrary> library = Open(baseName, dir, error);
    if (!library)
        return nullptr;

    QStringList missing;
    binding.ForEachFunction(
        [&](auto& pointer, const char* name)
        {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(library->resolve(name));
            if (!pointer)
                missing << QString::fromLatin1(name);
        });
    if (!missing.isEmpty())
    {
        *error = QStringLiteral("%1: missing %2").arg(library->fileName(), missing.join(", "));
        ClearAll(binding);
        library->unload();
        return nullptr;
    }
    binding.ForEachOptionalFunction(
        [&](auto& pointer, const char* name)
        { pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(library->resolve(name)); });
    return library;
}
} // namespace LibraryBinding
