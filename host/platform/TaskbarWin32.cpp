// The app window's identity on the taskbar. The window is the browser's,
// so without this the taskbar takes it for the browser: a pin would start
// the browser on an address that is dead by then (the port changes each
// run). Set through the window's property store, as the shell reads it:
// the program's AppUserModel id, the command that starts it again (the
// installed program), the name shown for that command and its icon.
#if defined(_WIN32)

#include "platform/win32/Shared.h"

#include <objbase.h>
#include <propsys.h>

#include "platform/TaskbarWin32.h"

namespace vude::platform {

namespace {

// The shell's AppUserModel property keys (one format id, four property ids).
constexpr GUID kAppUserModelFormat = {0x9f4c2855, 0x9f79, 0x4b39, {0xa8, 0xd0, 0xe1, 0xd4, 0x2d, 0xe1, 0xd5, 0xf3}};
constexpr DWORD kRelaunchCommandId = 2;
constexpr DWORD kRelaunchIconId = 3;
constexpr DWORD kRelaunchNameId = 4;
constexpr DWORD kAppIdId = 5;

// IID_IPropertyStore.
constexpr GUID kPropertyStoreIid = {0x886d8eeb, 0x8cf2, 0x4446, {0x8d, 0x02, 0xcd, 0xba, 0x1d, 0xbd, 0xcf, 0x99}};

using GetStoreFn = HRESULT(WINAPI*)(HWND, REFIID, void**);

// Sets one text property, or clears it for an empty `value`.
void setText(IPropertyStore* store, DWORD id, const std::wstring& value) {
  PROPERTYKEY key{kAppUserModelFormat, id};
  PROPVARIANT v;
  ::PropVariantInit(&v);
  if (!value.empty()) {
    const size_t bytes = (value.size() + 1) * sizeof(wchar_t);
    auto* text = static_cast<wchar_t*>(::CoTaskMemAlloc(bytes));
    if (!text) return;
    ::memcpy(text, value.c_str(), bytes);
    v.vt = VT_LPWSTR;
    v.pwszVal = text;
  }
  store->SetValue(key, v);
  ::PropVariantClear(&v);
}

bool withStore(HWND hwnd, void (*fn)(IPropertyStore*, const TaskbarIdentity&), const TaskbarIdentity& id) {
  static const auto get = reinterpret_cast<GetStoreFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"shell32.dll"), "SHGetPropertyStoreForWindow")));
  if (!get) return false;
  IPropertyStore* store = nullptr;
  if (FAILED(get(hwnd, kPropertyStoreIid, reinterpret_cast<void**>(&store))) || !store) return false;
  fn(store, id);
  store->Commit();
  store->Release();
  return true;
}

}  // namespace

bool setTaskbarIdentity(HWND hwnd, const TaskbarIdentity& identity) {
  return withStore(hwnd, [](IPropertyStore* store, const TaskbarIdentity& id) {
    // The relaunch command and its name go with the id, or a pin ignores them.
    setText(store, kAppIdId, widen(id.appId));
    setText(store, kRelaunchCommandId, quoteArgument(id.program.wstring()));
    setText(store, kRelaunchNameId, widen(id.name));
    setText(store, kRelaunchIconId, id.program.wstring() + L",0");
  }, identity);
}

bool clearTaskbarIdentity(HWND hwnd) {
  return withStore(hwnd, [](IPropertyStore* store, const TaskbarIdentity&) {
    for (DWORD id : {kRelaunchIconId, kRelaunchNameId, kRelaunchCommandId, kAppIdId}) setText(store, id, L"");
  }, TaskbarIdentity{});
}

}  // namespace vude::platform

#endif
