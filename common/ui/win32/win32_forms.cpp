// Form windows: one top-level window per loaded form, with a child window per control.
// The window finds its form through GWLP_USERDATA, set from the creation parameters.
#include "ui/win32/win32_internal.h"

namespace ui::win32 {

namespace {

FormView* ViewOfWindow(HWND hwnd) {
    return reinterpret_cast<FormView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

DWORD FormStyle(const Form& form, DWORD* exStyle) {
    *exStyle = 0;
    // No WS_CLIPCHILDREN: the form paints under its frames, which draw only their outline.
    DWORD style = 0;
    const bool titleBar =
        !form.Caption.empty() || form.ControlBox || form.MinButton || form.MaxButton;
    switch (form.Border) {
        case BorderStyle::FixedSingle:
            style |= titleBar ? (WS_OVERLAPPED | WS_CAPTION) : (WS_POPUP | WS_BORDER);
            break;
        case BorderStyle::FixedDialog:
            style |= titleBar ? (WS_OVERLAPPED | WS_CAPTION) : (WS_POPUP | WS_DLGFRAME);
            *exStyle |= WS_EX_DLGMODALFRAME;
            break;
        case BorderStyle::None:
            style |= WS_POPUP;
            break;
    }
    if (titleBar && form.Border != BorderStyle::None) {
        if (form.ControlBox) style |= WS_SYSMENU;
        if (form.MinButton) style |= WS_MINIMIZEBOX;
        if (form.MaxButton) style |= WS_MAXIMIZEBOX;
    }
    return style;
}

int DefaultButtonId(FormView& view) {
    for (Control* control : view.form->Controls()) {
        if (control->kind() != Kind::CommandButton) continue;
        auto* button = static_cast<CommandButton*>(control);
        if (button->Default && button->Visible() && button->Enabled()) return button->Id();
    }
    return 0;
}

void PaintBackground(FormView& view, HDC dc) {
    RECT client;
    GetClientRect(view.hwnd, &client);
    if (!StretchPicture(*view.state, view.form->Picture, dc, client))
        FillRect(dc, &client, view.state->Brush(view.form->BackColor));
}

// The title bar's and the task switcher's icons, at the sizes for the window's DPI.
void SetFormIcons(FormView& view) {
    ToolkitState& s = *view.state;
    const std::string& icon = view.form->Icon;
    HICON big = s.Icon(icon, MetricForDpi(SM_CXICON, view.dpi, s.systemDpi));
    HICON small = s.Icon(icon, MetricForDpi(SM_CXSMICON, view.dpi, s.systemDpi));
    if (!big) big = LoadIcon(nullptr, IDI_APPLICATION);
    if (!small) small = big;
    SendMessageA(view.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(view.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// The window now stands at another DPI: the size Windows suggests (or, without one, the
// form's own size at that DPI), and every control placed again from its twips with
// fonts, check boxes and icons made for that DPI.
void ChangeDpi(FormView& view, int dpi, const RECT* suggested) {
    view.dpi = dpi;
    RECT r{};
    if (suggested) {
        r = *suggested;
    } else {
        GetWindowRect(view.hwnd, &r);
        r.right = r.left + view.PixelsX(view.form->Width);
        r.bottom = r.top + view.PixelsY(view.form->Height);
    }
    {
        Syncing quiet(view);
        SetWindowPos(view.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ScaleControls(view);
    SetFormIcons(view);
    InvalidateRect(view.hwnd, nullptr, TRUE);
}

void FreeView(FormView* view) {
    if (view->tooltip) DestroyWindow(view->tooltip);
    delete view;
}

// The form's own messages. Everything a control says comes back here too (WM_COMMAND,
// WM_NOTIFY, WM_CTLCOLOR*) and is reflected to the control's object.
LRESULT HandleFormMessage(FormView& view, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolkitState& state = *view.state;
    Form& form = *view.form;
    if (message == state.activateRequest && message != 0) {
        // A second instance wants this one in front.
        if (state.toolkit->OnActivateRequest)
            state.toolkit->OnActivateRequest();
        else
            form.Show();
        return 0;
    }
    switch (message) {
        case WM_ERASEBKGND:
            PaintBackground(view, reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN: {
            LRESULT result = 0;
            if (ControlColors(view, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                              &result))
                return result;
            break;
        }
        case WM_COMMAND:
            // Escape in a dialog comes as IDCANCEL from no control: the cancel button's.
            if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
                for (Control* control : form.Controls()) {
                    if (control->kind() != Kind::CommandButton || !control->Visible()) continue;
                    auto* button = static_cast<CommandButton*>(control);
                    if (!button->Cancel) continue;
                    button->PerformClick();
                    return 0;
                }
                return 0;
            }
            if (ReflectCommand(view, wParam, lParam)) return 0;
            break;
        case WM_NOTIFY: {
            LRESULT result = 0;
            if (ReflectNotify(view, reinterpret_cast<NMHDR*>(lParam), &result)) return result;
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType == ODT_STATIC) {
                DrawPicture(view, *item);
                return TRUE;
            }
            break;
        }
        case WM_TIMER: {
            if (wParam == kRowCountTimer) {
                FlushRowCounts(view);
                return 0;
            }
            ControlView* cv = view.Find(static_cast<int>(wParam));
            if (!cv || cv->control->kind() != Kind::Timer) break;
            auto* timer = static_cast<Timer*>(cv->control);
            if (timer->Enabled() && timer->Tick) timer->Tick();
            return 0;
        }
        case DM_GETDEFID: {
            // IsDialogMessage asks which button Enter presses.
            const int id = DefaultButtonId(view);
            return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) view.lastFocus = focus;
                break;
            }
            // Keyboard focus goes back to the control that had it.
            if (view.lastFocus && IsWindow(view.lastFocus) && IsChild(hwnd, view.lastFocus))
                SetFocus(view.lastFocus);
            else
                DefWindowProcA(hwnd, message, wParam, lParam);
            if (form.OnActivate) form.OnActivate();
            return 0;
        case WM_DPICHANGED:
            // Moved to a monitor of another scaling, or its scaling was changed. Windows
            // sends this only to windows of a per-monitor aware process (our manifests);
            // Wine 8 never sends it, having one DPI for every monitor.
            ChangeDpi(view, HIWORD(wParam) ? HIWORD(wParam) : view.dpi,
                      reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED)
                form.MarkVisible(form.IsVisible(), WindowState::Minimized);
            else if (wParam == SIZE_RESTORED)
                form.MarkVisible(form.IsVisible(), WindowState::Normal);
            break;
        case WM_SETCURSOR:
            if (state.hourglass) {
                SetCursor(LoadCursor(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_CLOSE:
            // The close box: the form's unload handler decides (the main window cancels and
            // hides itself unless the program is exiting).
            form.Unload(UnloadMode::ControlMenu);
            return 0;
        case WM_QUERYENDSESSION:
            // Never stand in the way of Windows logging off or shutting down; what must be
            // kept is saved when the session really ends (WM_ENDSESSION).
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) state.EndSession();
            return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

FormView* ViewOf(const Form& form) { return static_cast<FormView*>(form.bindingData); }

void ReleaseModalHold(FormView& view) {
    for (HWND held : view.heldByModal)
        if (IsWindow(held)) EnableWindow(held, TRUE);
    view.heldByModal.clear();
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* view = static_cast<FormView*>(create->lpCreateParams);
        view->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    FormView* view = ViewOfWindow(hwnd);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (view) view->hwnd = nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    // Queries and session messages are answered even while the window is going; every
    // other message of a going window gets default handling, since its controls may
    // already be destroyed objects.
    if (!view) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (view->dying) {
        if (message == WM_QUERYENDSESSION) return TRUE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    ++view->busy;
    const LRESULT result = HandleFormMessage(*view, hwnd, message, wParam, lParam);
    // A handler may have unloaded the form; the view outlives it until we are out.
    if (--view->busy == 0 && view->orphaned) FreeView(view);
    return result;
}

LRESULT CALLBACK HiddenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    auto* state = reinterpret_cast<ToolkitState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (state) {
        if (message == state->taskbarCreated && message != 0) {
            // Explorer restarted and forgot every tray icon: the program puts its back.
            if (state->toolkit->OnTaskbarCreated) state->toolkit->OnTaskbarCreated();
            return 0;
        }
        if (message == WM_QUERYENDSESSION) return TRUE;
        if (message == WM_ENDSESSION) {
            if (wParam) state->EndSession();
            return 0;
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterWindowClasses(ToolkitState& state) {
    WNDCLASSEXA form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProc;
    form.hInstance = state.instance;
    form.hCursor = LoadCursor(nullptr, IDC_ARROW);
    form.lpszClassName = Win32Toolkit::kFormClass;
    state.formAtom = RegisterClassExA(&form);
    if (!state.formAtom && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        // Another toolkit of this process registered it: same procedure, same class.
        WNDCLASSEXA existing{};
        existing.cbSize = sizeof existing;
        state.formAtom =
            static_cast<ATOM>(GetClassInfoExA(state.instance, Win32Toolkit::kFormClass, &existing));
    }
    WNDCLASSEXA hidden{};
    hidden.cbSize = sizeof hidden;
    hidden.lpfnWndProc = HiddenProc;
    hidden.hInstance = state.instance;
    hidden.lpszClassName = kHiddenClass;
    if (!RegisterClassExA(&hidden) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    return state.formAtom != 0;
}

}  // namespace ui::win32

namespace ui {

using namespace win32;

void Win32Toolkit::CreateWindowFor(Form& form) {
    if (ViewOf(form)) return;
    ToolkitState& s = *state_;
    auto* view = new FormView;
    view->state = &s;
    view->form = &form;
    form.bindingData = view;

    DWORD exStyle = 0;
    const DWORD style = FormStyle(form, &exStyle);
    // Made at the system's DPI; a window that Windows puts on a monitor of another
    // scaling is laid out again at that monitor's DPI below.
    view->dpi = s.systemDpi;
    const int width = view->PixelsX(form.Width);
    const int height = view->PixelsY(form.Height);
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    if (form.CenterOnScreen) {
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    // A window with an owner gets no task-bar button.
    HWND owner = form.ShowInTaskbar ? nullptr : s.hidden;
    HWND hwnd = CreateWindowExA(exStyle, kFormClass, form.Caption.c_str(), style, x, y, width,
                                height, owner, nullptr, s.instance, view);
    if (!hwnd) {
        form.bindingData = nullptr;
        delete view;
        return;
    }

    const int dpi = DpiOfWindow(hwnd, view->dpi);
    if (dpi != view->dpi)
        ChangeDpi(*view, dpi, nullptr);  // before its controls: they are made at its DPI
    else
        SetFormIcons(*view);

    Syncing quiet(*view);
    for (Control* control : form.Controls()) CreateControlWindow(*view, *control);
    // Frames sit under the controls drawn inside them.
    for (auto& entry : view->controls) {
        if (entry.second.hwnd && entry.second.control->kind() == Kind::Frame)
            SetWindowPos(entry.second.hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void Win32Toolkit::ShowWindowFor(Form& form) {
    FormView* view = ViewOf(form);
    if (!view || !view->hwnd) return;
    // Whoever looks at the window sees every row.
    FlushRowCounts(*view);
    FillStaleRows(*view);
    ShowWindow(view->hwnd, IsIconic(view->hwnd) ? SW_RESTORE : SW_SHOWNORMAL);
    SetForegroundWindow(view->hwnd);
}

void Win32Toolkit::HideWindowFor(Form& form) {
    FormView* view = ViewOf(form);
    if (!view || !view->hwnd) return;
    ReleaseModalHold(*view);
    ShowWindow(view->hwnd, SW_HIDE);
}

void Win32Toolkit::DestroyWindowFor(Form& form) {
    FormView* view = ViewOf(form);
    if (!view) return;
    form.bindingData = nullptr;
    // From here on the window's messages raise no events: when the form itself is being
    // destroyed, its controls are gone already.
    view->dying = true;
    ReleaseModalHold(*view);
    if (view->hwnd) {
        for (auto& entry : view->controls)
            if (entry.second.hwnd == nullptr)
                KillTimer(view->hwnd, static_cast<UINT_PTR>(entry.first));
        DestroyWindow(view->hwnd);
    }
    if (view->busy == 0)
        FreeView(view);
    else
        view->orphaned = true;
}

void Win32Toolkit::Update(Control& control, Prop prop) {
    FormView* view = ViewOf(control.form());
    if (!view || view->dying) return;
    ControlView* cv = view->Find(control.Id());
    if (!cv) return;
    UpdateControl(*view, *cv, prop);
}

void Win32Toolkit::UpdateForm(Form& form) {
    FormView* view = ViewOf(form);
    if (view && view->hwnd) SetWindowTextA(view->hwnd, form.Caption.c_str());
}

platform::Handle Win32Toolkit::WindowHandle(const Form& form) const {
    FormView* view = ViewOf(form);
    return view ? reinterpret_cast<platform::Handle>(view->hwnd) : 0;
}

ScreenPoint Win32Toolkit::WindowPosition(const Form& form) const {
    FormView* view = ViewOf(form);
    RECT r{};
    if (!view || !view->hwnd || !GetWindowRect(view->hwnd, &r)) return {};
    return {view->TwipsX(r.left), view->TwipsY(r.top)};
}

void Win32Toolkit::MoveWindowFor(Form& form, int left, int top) {
    FormView* view = ViewOf(form);
    if (!view || !view->hwnd) return;
    SetWindowPos(view->hwnd, nullptr, view->PixelsX(left), view->PixelsY(top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Toolkit::SetFocus(Control& control) {
    FormView* view = ViewOf(control.form());
    if (!view) return;
    ControlView* cv = view->Find(control.Id());
    if (cv && cv->hwnd) ::SetFocus(cv->hwnd);
}

}  // namespace ui
