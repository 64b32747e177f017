// The picture editor on a 3840x2160 picture, on the display: from the picture handed over
// to the editor shown and painted; one pointer motion of a pen stroke or a rectangle drag
// handled and repainted, at 100% and at fit; Send of an edited picture to PNG beside the
// write of the same picture unedited; the memory a 1,200 x 40,000 picture takes from opening
// to Send, against its raw size.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <fstream>
#include <memory>
#include <string>

#include "editor/EditorCanvas.h"
#include "editor/EditorDialog.h"
#include "editor/LabelShapes.h"
#include "editor/ShapeFactory.h"
#include "output/ImageFile.h"
#include "settings/CaptureSettings.h"

namespace {

const int kWidth = 3840, kHeight = 2160;

// A desktop-like picture: flat areas, gradients and fine detail, so PNG has real work.
std::shared_ptr<const wxImage> Screen() {
    static const std::shared_ptr<const wxImage> screen = [] {
        auto p = std::make_shared<wxImage>(kWidth, kHeight, false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool text = (y % 24) < 12 && ((x * 7 + y * 3) % 11) < 4 && x % 600 < 500;
                const unsigned char base = static_cast<unsigned char>(200 + (x + y) / 200 % 40);
                p->SetRGB(x, y, text ? 20 : base, text ? 20 : base, text ? 30 : 240);
            }
        return p;
    }();
    return screen;
}

void Settle() {
    for (int i = 0; i < 3; ++i) wxTheApp->Yield(true);
}

std::unique_ptr<EditorDialog> OpenEditor() {
    auto editor = std::make_unique<EditorDialog>(nullptr, Screen());
    editor->PlaceOn(wxPoint(0, 0));
    editor->Show();
    while (editor->Canvas().paints == 0) wxTheApp->Yield(true);
    return editor;
}

void BM_EditorShownAndPainted(benchmark::State& state) {
    for (auto _ : state) {
        auto editor = OpenEditor();
        state.PauseTiming();
        editor->Destroy();
        editor.release();
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorShownAndPainted)->Unit(benchmark::kMillisecond)->MinTime(2);

void Mouse(EditorCanvas& canvas, wxEventType type, const wxPoint& at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = type != wxEVT_LEFT_UP;
    event.SetEventObject(&canvas);
    canvas.GetEventHandler()->ProcessEvent(event);
}

// Each iteration: one pointer motion, handled and painted before the next.
void Motion(benchmark::State& state, EditorTool tool, bool fit) {
    auto editor = OpenEditor();
    editor->Maximize();
    Settle();
    EditorCanvas& canvas = editor->Canvas();
    if (fit)
        canvas.ZoomToFit();
    else
        canvas.ZoomToActual();
    canvas.SetTool(tool);
    canvas.Update();
    Settle();
    const wxSize size = canvas.GetClientSize();
    const wxPoint start(size.x / 4, size.y / 4);
    int step = 0;
    Mouse(canvas, wxEVT_LEFT_DOWN, start);
    for (auto _ : state) {
        if (++step == 400) {
            state.PauseTiming();
            Mouse(canvas, wxEVT_LEFT_UP, start);
            editor->Document().Undo();
            canvas.Update();
            Mouse(canvas, wxEVT_LEFT_DOWN, start);
            step = 0;
            state.ResumeTiming();
        }
        // A wandering path over half the view.
        const wxPoint at(start.x + step * size.x / 1000, start.y + (step * 37 % 200) + step / 2);
        Mouse(canvas, wxEVT_MOTION, at);
        canvas.Update();
    }
    Mouse(canvas, wxEVT_LEFT_UP, start);
    editor->Destroy();
    editor.release();
    Settle();
}
BENCHMARK_CAPTURE(Motion, PenAt100, EditorTool::Pen, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Motion, PenAtFit, EditorTool::Pen, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Motion, RectangleAt100, EditorTool::Rectangle, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Motion, RectangleAtFit, EditorTool::Rectangle, true)
    ->Unit(benchmark::kMillisecond);

// The written file's name, beside the empty file that reserves it; made on first use only,
// so a run whose filter leaves out the writes leaves nothing to remove.
wxString reservedName;

wxString OutputPath() {
    if (reservedName.empty()) reservedName = wxFileName::CreateTempFileName("kestrun-bench");
    return reservedName + ".png";
}

void RemoveOutput() {
    if (reservedName.empty()) return;
    for (const wxString& path : {reservedName, reservedName + ".png"})
        if (wxFileExists(path)) wxRemoveFile(path);
}

void BM_WriteUnedited(benchmark::State& state) {
    for (auto _ : state) WriteCaptureFile(*Screen(), CaptureFileType::Png, OutputPath());
}
BENCHMARK(BM_WriteUnedited)->Unit(benchmark::kMillisecond)->MinTime(3);

// What a user typically adds before sending: a few marks and two redactions.
void BM_SendEdited(benchmark::State& state) {
    EditDocument document(Screen());
    const wxColour red(220, 30, 30);
    const auto add = [&](ShapeKind kind, wxPoint2DDouble a, wxPoint2DDouble b) {
        ShapePtr shape = MakeShape(kind, a, red, 4);
        shape->DragTo(b);
        document.AddShape(shape);
    };
    add(ShapeKind::Rectangle, {400, 300}, {1400, 900});
    add(ShapeKind::Arrow, {2000, 1500}, {1450, 950});
    add(ShapeKind::Pixelate, {600, 1200}, {1400, 1260});
    add(ShapeKind::Blackout, {2600, 200}, {3000, 240});
    auto text =
        std::static_pointer_cast<TextShape>(MakeShape(ShapeKind::Text, {2000, 1520}, red, 4));
    text->text = "Click here first";
    document.AddShape(text);
    for (auto _ : state) WriteCaptureFile(document.Render(), CaptureFileType::Png, OutputPath());
}
BENCHMARK(BM_SendEdited)->Unit(benchmark::kMillisecond)->MinTime(3);

// The process's resident memory, or its high-water mark, in bytes (from /proc).
double ResidentBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0) return std::stod(line.substr(key.size())) * 1024;
    return 0;
}

// A long scrolling capture edited and sent: what the editor adds at its peak beyond the
// picture it was handed, as a multiple of that picture's raw size (3 bytes a pixel).
void BM_LongPictureMemory(benchmark::State& state) {
    const int width = 1200, height = 40000;
    const double raw = 3.0 * width * height;
    for (auto _ : state) {
        auto tall = std::make_shared<wxImage>(width, height, false);
        for (int y = 0; y < height; ++y)
            tall->SetRGB(wxRect(0, y, width, 1), y % 256, 255 - y % 256, (y / 24) % 256);
        // The high-water mark starts again from what is resident now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = ResidentBytes("VmRSS");
        {
            auto editor = std::make_unique<EditorDialog>(nullptr, tall);
            editor->PlaceOn(wxPoint(0, 0));
            editor->Show();
            while (editor->Canvas().paints == 0) wxTheApp->Yield(true);
            EditorCanvas& canvas = editor->Canvas();
            canvas.ZoomToActual();
            for (int step = 0; step < 40; ++step) {
                canvas.ScrollView(0, height / 40);
                canvas.Update();
            }
            const wxColour red(220, 30, 30);
            for (int y = 1000; y < height; y += 8000) {
                ShapePtr box = MakeShape(ShapeKind::Rectangle, {100, double(y)}, red, 4);
                box->DragTo({900, y + 300.0});
                editor->Document().AddShape(box);
                ShapePtr secret = MakeShape(ShapeKind::Pixelate, {200, y + 400.0}, red, 4);
                secret->DragTo({700, y + 440.0});
                editor->Document().AddShape(secret);
            }
            const wxImage edited = editor->Document().Render();
            // The editor's own peak, before the file writer adds its pieces.
            state.counters["edit_peak_over_raw"] = (ResidentBytes("VmHWM") - before) / raw;
            WriteCaptureFile(edited, CaptureFileType::Png, OutputPath());
            editor->Destroy();
            editor.release();
            Settle();
        }
        state.counters["peak_over_raw"] = (ResidentBytes("VmHWM") - before) / raw;
        state.counters["raw_MB"] = raw / 1e6;
    }
}
BENCHMARK(BM_LongPictureMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    UseSettingsReadOnly();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveOutput();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
