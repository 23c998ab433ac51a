#include "tools/RenderJob.h"

#include "io/PictureExport.h"
#include "io/SetupReader.h"
#include "io/SetupWriter.h"
#include "model/Generator.h"
#include "model/Model.h"
#include "model/RandomWalk.h"
#include "render/GL.h"
#include "render/GLSetup.h"
#include "render/GrabPicture.h"
#include "render/HeadlessContext.h"
#include "render/ImageRenderer.h"
#include "render/Overlays.h"
#include "render/Projection.h"
#include "render/Refill.h"
#include "render/WalkPicture.h"
#include "tools/GLLimits.h"
#include "tools/SetupState.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <optional>
#include <string_view>

namespace {

// The program's own wording for set-up files ("Open...", "Save").
QString CannotLoad(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot load \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}

QString CannotSave(const QString& name, const QString& why)
{
    return QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(name), why);
}

// Reads the whole file first, as the program does: the reader takes all of
// it or nothing.
std::optional<Setup> LoadSetup(const QString& name, QString& error)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        error = CannotLoad(name, file.errorString());
        return std::nullopt;
    }
    // One byte more than any set-up file may have tells a file that is too
    // large without reading all of it.
    const QByteArray bytes = file.read(qint64(kMaxSetupFileBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
        error = CannotLoad(name, file.errorString());
        return std::nullopt;
    }
    if (std::size_t(bytes.size()) > kMaxSetupFileBytes) {
        error = CannotLoad(name, QStringLiteral("Not a set-up file: the file is too large"));
        return std::nullopt;
    }
    SetupReadResult read = ReadSetup(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!read) {
        error = CannotLoad(name, QString::fromStdString(read.error->Message()));
        return std::nullopt;
    }
    return std::move(read.setup);
}

// Through a temporary file renamed over the target once all of it is
// written, so a failed save leaves the file that was there.
QString SaveSetup(const QString& name, const Setup& setup)
{
    if (const auto invalid = ValidateSetup(setup))
        return CannotSave(name, QString::fromStdString(invalid->Message()));
    const std::string bytes = WriteSetup(setup);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return CannotSave(name, file.errorString());
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        const QString why = file.errorString();
        file.cancelWriting();
        return CannotSave(name, why);
    }
    if (!file.commit())
        return CannotSave(name, file.errorString());
    return {};
}

// Only the linear style has an image-based picture; in the program the other
// styles leave the panel as it was. A batch run says so instead of writing a
// picture of nothing.
QString CheckMethodDrawsStyle(const RenderOptions& options, int style)
{
    if (options.method != RenderMethod::Image || style == 0)
        return {};
    const QString name = StyleName(style);
    const QString which = name.isEmpty() ? QStringLiteral("display style %1, which selects no style").arg(style)
                                         : QStringLiteral("display style %1 (\"%2\")").arg(style).arg(name);
    return QStringLiteral("\"%1\": the image-based method draws nothing in %2; use --method walk")
        .arg(QDir::toNativeSeparators(options.setupFile), which);
}

// "Refill", then one redraw per step. With no step the outlines, which the
// scene draws after its step, are drawn on the white picture directly.
void DrawImageBased(const RenderOptions& options, Model& model, const RenderSettings& settings)
{
    RefillPicture(RefillKind::Refill, model, settings);
    ImageRenderer renderer;
    for (int i = 0; i < options.steps; ++i)
        renderer.Redraw(model, settings);
    if (options.steps == 0 && model.showframes)
        DrawFrameOutlines(model);
    renderer.Release();
}

// One walk, its grey picture drawn at the origin of the style's projection:
// in the style "Julia set" that is the picture's centre, and the rest of the
// picture stays black.
void DrawWalk(const RenderOptions& options, Model& model, Generator& gen, const RenderSettings& settings)
{
    if (settings.style == 1)
        JuliaProjection();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    RandomWalk walk(settings.size);
    walk.Run(model, gen, options.points);
    walk.ToGrey(options.white);
    DrawWalkPicture(model, walk.Pixels(), walk.Resolution());
    ReleaseWalkPicture();
}

QString GLErrorText()
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return {};
    if (error == GL_OUT_OF_MEMORY)
        return QStringLiteral("the OpenGL driver ran out of memory while drawing");
    return QStringLiteral("OpenGL error 0x%1 while drawing").arg(error, 4, 16, QLatin1Char('0'));
}

} // namespace

QString RunRender(const RenderOptions& options)
{
    std::optional<Setup> setup;
    if (!options.setupFile.isEmpty()) {
        QString error;
        setup = LoadSetup(options.setupFile, error);
        if (!setup)
            return error;
        if (QString refused = CheckMethodDrawsStyle(options, setup->fractstyle); !refused.isEmpty())
            return refused;
    }

    HeadlessContext context;
    std::string contextError;
    if (!context.Create(kMinPictureSize, &contextError))
        return QString::fromStdString(contextError);
    const int largest = MaxPictureSize();
    if (options.size > largest)
        return QStringLiteral("--size: %1 is above %2, the largest picture this OpenGL driver makes")
            .arg(options.size)
            .arg(largest);
    if (!context.picture().Create(options.size))
        return QStringLiteral("the OpenGL driver refused a picture of %1 x %1 pixels").arg(options.size);
    context.picture().Bind();

    // The program's start-up, draw for draw: GL state, then the default set.
    Generator gen;
    Model model;
    GLInitState(gen, options.size);
    InitDefaultSet(model, gen);
    SetupControls controls = ProgramStartControls();
    if (setup)
        TakeSetup(*setup, model, controls);

    if (!options.saveSetup.isEmpty()) {
        if (QString failed = SaveSetup(options.saveSetup, MakeSetup(model, controls)); !failed.isEmpty())
            return failed;
    }

    const RenderSettings settings = DrawingSettings(controls, model, options.frames, options.size);
    if (options.method == RenderMethod::Image)
        DrawImageBased(options, model, settings);
    else
        DrawWalk(options, model, gen, settings);
    if (QString failed = GLErrorText(); !failed.isEmpty())
        return failed;

    const QImage picture = PictureFromReadBack(GrabPicture(options.size), options.size);
    return WritePicture(picture, options.output);
}
