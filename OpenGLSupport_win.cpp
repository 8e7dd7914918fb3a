#include "OpenGLSupport.h"

#include "process.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

#include <GL/gl.h>

// What a context of the system's OpenGL, made the way the toolkit makes its
// first one, offers: at least 2.0 with framebuffer objects, or not.
static bool systemOpenGLSuffices()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"gltriangleOpenGLProbe";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowW(windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                      nullptr, instance, nullptr);
    const HDC dc = window ? GetDC(window) : nullptr;
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = dc ? ChoosePixelFormat(dc, &format) : 0;
    const HGLRC context
        = chosen && SetPixelFormat(dc, chosen, &format) ? wglCreateContext(dc) : nullptr;
    bool suffices = false;
    if (context && wglMakeCurrent(dc, context)) {
        const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        const int major = version ? std::atoi(version) : 0;
        const std::string names = std::string(" ") + (extensions ? extensions : "") + " ";
        suffices = major >= 3
            || (major == 2
                && (names.find(" GL_ARB_framebuffer_object ") != std::string::npos
                    || names.find(" GL_EXT_framebuffer_object ") != std::string::npos));
        wglMakeCurrent(nullptr, nullptr);
    }
    if (context)
        wglDeleteContext(context);
    if (dc)
        ReleaseDC(window, dc);
    if (window)
        DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, instance);
    return suffices;
}

void chooseOpenGL()
{
    // A choice made already, by the user or the toolkit's own variable, stays.
    if (qEnvironmentVariableIsSet("QT_OPENGL_DLL"))
        return;
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    std::wstring software(path, length);
    software.erase(software.find_last_of(L"\\/") + 1);
    software += L"opengl32sw.dll";
    if (GetFileAttributesW(software.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    if (!systemOpenGLSuffices())
        qputenv("QT_OPENGL_DLL", QString::fromStdWString(software).toLocal8Bit());
}

// Showing the toolkit's widget on an OpenGL without framebuffer objects
// already calls a null function.
QString missingOpenGLBeforeWindow()
{
    return missingOpenGL();
}

void reportMissingOpenGL(const QString &missing)
{
    printProgramLine(missing);
    const QString name = QCoreApplication::applicationName();
    // A sentence for the box, which carries the program's name as its title.
    QString text = missing;
    text[0] = text[0].toUpper();
    text += QLatin1Char('.');
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                reinterpret_cast<const wchar_t *>(name.utf16()), MB_OK | MB_ICONERROR);
}
