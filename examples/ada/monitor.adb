with Ada.Text_IO;
with Ring_Buffers;
with Sensors.Filters;

--  Reads every channel, smooths the readings and prints them.
procedure Monitor is

   package Reading_Buffers is new Ring_Buffers
     (Element => Sensors.Reading, Capacity => 16);

   package Reading_IO is new Ada.Text_IO.Fixed_IO (Sensors.Reading);

   History : Reading_Buffers.Buffer;
   Smooth  : Sensors.Filters.Filter (Depth => 4);
   Value   : Sensors.Reading;

begin
   Sensors.Calibrate;
   for C in Sensors.Channel'Range loop
      begin
         Value := Sensors.Read (C);
         Sensors.Filters.Add (Smooth, Value);
         Reading_Buffers.Put (History, Value);
      exception
         when Sensors.Sensor_Error | Reading_Buffers.Buffer_Full =>
            Ada.Text_IO.Put_Line ("channel" & Sensors.Channel'Image (C) & " skipped");
      end;
   end loop;
   Ada.Text_IO.Put ("mean: ");
   Reading_IO.Put (Sensors.Filters.Mean (Smooth));
   Ada.Text_IO.New_Line;
end Monitor;
